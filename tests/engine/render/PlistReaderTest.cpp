/*
 * Feeds property list text to the parser and checks both of its outcomes: a tree of typed values,
 * or no value and a message. The first test reads one document holding each kind of value and
 * walks the tree through find and items. The second runs a table of malformed documents and looks
 * for a telling piece of each message.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/PlistReader.h"

using engine::PlistReader;
using engine::PlistValue;
using Type = PlistValue::Type;

TEST(PlistReader, ReadsEveryKindOfValue) {
    // The XML declaration follows the opening quote directly, because XML allows nothing before
    // it, not even a line break.
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<!-- written by hand -->
<plist version="1.0">
<dict>
  <key>name</key><string>a &amp; b &lt;c&gt; &#233;&#x4E2D;</string>
  <key>empty</key><string/>
  <key>raw</key><string><![CDATA[<not a tag>]]></string>
  <key>count</key><integer> -42 </integer>
  <key>scale</key><real>2.5</real>
  <key>yes</key><true/>
  <key>no</key><false></false>
  <key>list</key><array><integer>1</integer><!-- gap --><string>two</string><array/></array>
  <key>nested</key><dict><key>deep</key><dict/></dict>
</dict>
</plist>
)";
    std::string error;
    auto v = PlistReader::parse(xml, &error);
    ASSERT_TRUE(v) << error;
    ASSERT_EQ(v->type, Type::Dict);
    // Decimal and hexadecimal references both become UTF-8: 233 gives the two bytes C3 A9, and
    // 4E2D gives the three bytes E4 B8 AD.
    EXPECT_EQ(v->find("name")->text, "a & b <c> \xC3\xA9\xE4\xB8\xAD");
    EXPECT_EQ(v->find("empty")->text, "");
    EXPECT_EQ(v->find("raw")->text, "<not a tag>");
    // The blanks around the number in the element are ignored.
    EXPECT_EQ(v->find("count")->integer, -42);
    EXPECT_DOUBLE_EQ(v->find("scale")->real, 2.5);
    EXPECT_TRUE(v->find("yes")->boolean);
    EXPECT_EQ(v->find("no")->type, Type::Boolean);
    EXPECT_FALSE(v->find("no")->boolean);
    const PlistValue* list = v->find("list");
    // The comment between the elements is no item. The size is asserted first because the next
    // lines index into the list.
    ASSERT_EQ(list->items.size(), 3u);
    EXPECT_EQ(list->items[1].text, "two");
    EXPECT_EQ(list->items[2].type, Type::Array);
    EXPECT_EQ(v->find("nested")->find("deep")->type, Type::Dict);
    EXPECT_EQ(v->find("missing"), nullptr);
    EXPECT_EQ(v->entries.front().first, "name") << "file order kept";
}

TEST(PlistReader, RejectsWhatIsNotAPropertyListAndSaysWhere) {
    // The xml is a std::string, not a pointer, because the last case is put together at run time.
    struct Case {
        std::string xml;
        const char* expect;  // part of the message, line included
    } cases[] = {
        {"", "line 1"},
        {"<dict></dict>", "not <plist>"},
        {"<plist>\n<dict>\n<key>a</key><string>x</string>\n</plist>", "line 4"},
        {"<plist><dict><key>a</key></dict></plist>", "no value"},
        {"<plist><dict><string>x</string></dict></plist>", "where a <key> belongs"},
        {"<plist><dict><key>a</key><true/><key>a</key><true/></dict></plist>", "twice"},
        {"<plist><integer>4x</integer></plist>", "<integer>"},
        {"<plist><real></real></plist>", "<real>"},
        {"<plist><true>yes</true></plist>", "empty"},
        {"<plist><colour/></plist>", "unknown element"},
        {"<plist><string>a &nbsp; b</string></plist>", "entity"},
        {"<plist><string>a <b/> c</string></plist>", "inside <string>"},
        {"<plist><string>x</string></plist>trailing", "after </plist>"},
        {"<plist><string>x</string><!-- open</plist>", "comment"},
        {"<plist><string>x</strin></plist>", "matches no start tag: </strin>"},
        {"<plist><string>x</string><string>y</string></plist>", "more than one value"},
        {"<plist><dict>stray<key>a</key><true/></dict></plist>", "text inside <dict>"},
        // Well formed, but deeper than any real list.
        {"<plist>" +
             [] {
                 std::string open, close;
                 // The comma operator keeps both appends in the loop, so 70 opening tags meet 70
                 // closing ones and depth is the only thing wrong.
                 for (int i = 0; i < 70; ++i) open += "<array>", close += "</array>";
                 return open + close;
             }() +
             "</plist>",
         "nested too deeply"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PlistReader::parse(c.xml, &error)) << c.xml;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.xml << " -> " << error;
        // Searching backwards from position 0 can match only at the very start, so this demands
        // that the message begins with its line.
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}
