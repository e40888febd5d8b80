/*
 * Pins down how a roster line, number=name|position, is split, written back and looked up. Writing
 * and reading meet in a round trip, where a line built by RosterLine is parsed again by
 * RosterPersonOf. The index test then loads whole lines into a RosterIndex and asks it by number
 * and by name. Cyrillic text goes through W before it reaches the roster functions, so both sides
 * of a comparison share one encoding.
 */
#include "model/roster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kw {
namespace {

using test::W;

TEST(RosterTest, LinesSplitIntoNumberNameAndPositionWithEmptyFieldsKept) {
  struct Case {
    const char* line;
    const char* number;
    const char* name;
    const char* position;
  };
  const Case cases[] = {
      {"3001=Кузнецов Олег|Начальник", "3001", "Кузнецов Олег", "Начальник"},
      // No number: the name stays the second field (a companion line's
      // reading would make it the first).
      {"=Волков Виктор|Машинист", "", "Волков Виктор", "Машинист"},
      {" 3002 = Смирнов А.А. |", "3002", "Смирнов А.А.", ""},
      {"3003=Орлов", "3003", "Орлов", ""},
      {"Белов Б.Б.", "", "Белов Б.Б.", ""},  // typed by hand, no "="
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const RosterPerson p = RosterPersonOf(W(c.line));
    EXPECT_EQ(p.number, W(c.number));
    EXPECT_EQ(p.name, W(c.name));
    EXPECT_EQ(p.position, W(c.position));
  }
}

TEST(RosterTest, ALineKeepsItsFieldsApartWhateverWasTyped) {
  EXPECT_EQ(RosterLine({"3001", W("Кузнецов Олег"), W("Начальник")}),
            W("3001=Кузнецов Олег|Начальник"));
  // Blanks around the name go and inner runs shrink to one. The "=" and "|" are written even when
  // number and position are empty, so the name stays the second field.
  EXPECT_EQ(RosterLine({"", W(" Волков   Виктор "), ""}), W("=Волков Виктор|"));
  // Separators typed into a cell would move the fields: they become blanks.
  const std::string line = RosterLine({"30=01", W("Иванов|Петров"), W("Гл.=геолог")});
  EXPECT_EQ(line, W("30 01=Иванов Петров|Гл. геолог"));
  const RosterPerson back = RosterPersonOf(line);
  EXPECT_EQ(back.number, "30 01");
  EXPECT_EQ(back.name, W("Иванов Петров"));
  EXPECT_EQ(back.position, W("Гл. геолог"));
}

TEST(RosterTest, AShortenedNameAgreesWithTheFullOneAndNoOtherDoes) {
  struct Case {
    const char* typed;
    const char* listed;
    bool agree;
  };
  // Case and repeated blanks don't count, and an initial or a missing word agrees with the full
  // name. "Кузнецова" does not agree with "Кузнецов", though one begins with the other.
  const Case cases[] = {
      {"Кузнецов О.", "Кузнецов Олег Петрович", true},
      {"кузнецов  олег", "Кузнецов Олег Петрович", true},
      {"Кузнецов", "Кузнецов Олег Петрович", true},
      {"Смирнов А.А.", "Смирнов Алексей Андреевич", true},
      {"Кузнецов А.", "Кузнецов Олег", false},
      {"Кузнецова О.", "Кузнецов Олег", false},
      {"Петров П.П.", "Кузнецов Олег", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NamesAgree(W(c.typed), W(c.listed)), c.agree) << c.typed << " / " << c.listed;
}

TEST(RosterTest, IndexFindsTheFirstLineOfANumberAndTheOneNumberOfAName) {
  const RosterIndex index({W("3001=Кузнецов Олег|Начальник"), W("3001=Другой|"),
                           W("=Волков Виктор|Машинист"), W("3005=волков  виктор|"),
                           W("3006=Смирнов А.А.|"), W("3007=Смирнов А.А.|"), "",
                           W("=Белов Б.Б.|")});
  ASSERT_NE(index.OfNumber("3001"), nullptr);
  EXPECT_EQ(index.OfNumber("3001")->name, W("Кузнецов Олег"));
  // Lines without a number exist in this index, yet an empty number must not reach them.
  EXPECT_EQ(index.OfNumber(""), nullptr);
  EXPECT_EQ(index.OfNumber("9999"), nullptr);
  // A name listed without a number and once with one takes that number.
  EXPECT_EQ(index.NumberOfName(W("ВОЛКОВ ВИКТОР")), "3005");
  // Under two numbers it is no one's for certain.
  EXPECT_EQ(index.NumberOfName(W("Смирнов А.А.")), "");
  EXPECT_TRUE(index.KnowsName(W("Смирнов А.А.")));
  // An empty result means either "no number" or "several numbers"; KnowsName tells both from a
  // name that isn't listed.
  EXPECT_EQ(index.NumberOfName(W("Белов Б.Б.")), "");
  EXPECT_TRUE(index.KnowsName(W("белов б.б.")));
  EXPECT_FALSE(index.KnowsName(W("Орлов")));
}

}  // namespace
}  // namespace kw
