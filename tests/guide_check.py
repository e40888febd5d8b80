#!/usr/bin/env python3
"""The user's guide holds together: every link leads to a section or a file
that exists, every picture it shows was made (by kw_guide_shots, into
PICTURES), and every section the window opens it at (F1) is there.

usage: guide_check.py GUIDE_DIR PICTURES_DIR SHORTCUTS_CPP
"""
import html.parser
import os
import re
import sys


class Guide(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.anchors = set()
        self.links = []
        self.pictures = []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        for key in ("name", "id"):
            if a.get(key):
                self.anchors.add(a[key])
        if tag == "a" and a.get("href"):
            self.links.append(a["href"])
        if tag == "img":
            self.pictures.append(a.get("src") or "")


def main(guide_dir, pictures_dir, shortcuts_cpp):
    problems = []
    page = os.path.join(guide_dir, "guide.html")
    guide = Guide()
    with open(page, encoding="utf-8") as f:
        guide.feed(f.read())
    for link in guide.links:
        if "://" in link or link.startswith("mailto:"):
            problems.append(f"a link out of the guide: {link}")
            continue
        target, _, anchor = link.partition("#")
        if target and not os.path.isfile(os.path.join(guide_dir, target)):
            problems.append(f"a link to a missing file: {link}")
        elif anchor and not target and anchor not in guide.anchors:
            problems.append(f"a link to a missing section: {link}")
    if not guide.pictures:
        problems.append("the guide shows no pictures")
    for src in guide.pictures:
        if not src.startswith("img/") or "/" in src[4:]:
            problems.append(f"a picture outside img/: {src}")
        elif not os.path.isfile(os.path.join(pictures_dir, src[4:])):
            problems.append(f"a picture that was not made: {src}")
    with open(shortcuts_cpp, encoding="utf-8") as f:
        sections = set(re.findall(r'\{"[^"]+",\s*"([a-z]+)"\}', f.read()))
    if not sections:
        problems.append(f"no sections found in {shortcuts_cpp}")
    for section in sorted(sections | {"acts", "contents"}):
        if section not in guide.anchors:
            problems.append(f"F1 opens a section the guide lacks: {section}")
    for p in problems:
        print(p)
    if not problems:
        print(f"{len(guide.links)} links and {len(guide.pictures)} pictures resolve; "
              f"{len(sections)} F1 sections present")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
