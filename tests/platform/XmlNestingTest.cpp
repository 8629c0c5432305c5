#include "platform/XmlNesting.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace platform {
namespace {

std::string Nested(const std::string& open, size_t levels, const std::string& inside = "") {
    std::string markup;
    for (size_t level = 0; level < levels; ++level) {
        markup += open;
    }
    return markup + inside;
}

TEST(XmlNesting, CountsTheLevelsThatAParserWouldEnter) {
    const struct {
        std::string markup;
        size_t depth;  // The lowest bound that passes.
    } cases[] = {
        {"", 0},
        {"plain text > with a bracket", 0},
        {"<a/>", 0},
        {"<a />", 0},
        {"<a x='/'/>", 0},
        {"<a></a>", 1},
        {"<a><b/><c></c><d x=\"1\"/></a>", 2},
        {"<?xml version=\"1.0\" ?><a><b></b></a>", 2},
        {"<?xml version=\"1.0\" encoding='UTF-8' standalone = \"yes\"?><?xml-stylesheet href=\"a b\"?><a/>", 0},
        {"<?note plain words?><a>&#x41;&#65;&amp;</a>", 1},
        {"<a x='>' y=\"'>\"><b/></a>", 1},
        {"<a x=\"/\">", 1},
        {"<a><!-- <b><c><d> --></a>", 1},
        {"<a><![CDATA[<b><c><d>]]></a>", 1},
        {"<a></a><b></b><c></c>", 1},
        {"</a></a></a><a><a>", 2},
        {"<a><b><c></c></b></a><d>", 3},
        {"<\xC3\xA9l\xC3\xA9ment><\x7F>", 2},
        {"<a><b x='", 2},
        {"<a><!-- cut short <b><c>", 1},
        {Nested("<a>", 256), 256},
        {Nested("<a>", 100000), 100000},
        {Nested("<a/>", 100000), 0},
        {Nested("<a></a>", 100000), 1},
    };
    const auto wide = [](const std::string& markup) { return std::wstring(markup.begin(), markup.end()); };
    for (const auto& each : cases) {
        EXPECT_TRUE(IsNestedWithin(each.markup, each.depth)) << each.markup.substr(0, 80);
        EXPECT_TRUE(IsNestedWithin(wide(each.markup), each.depth)) << each.markup.substr(0, 80);
        if (each.depth > 0) {
            EXPECT_FALSE(IsNestedWithin(each.markup, each.depth - 1)) << each.markup.substr(0, 80);
            EXPECT_FALSE(IsNestedWithin(wide(each.markup), each.depth - 1)) << each.markup.substr(0, 80);
        }
    }
    // The default bound.
    for (const auto& [levels, within] : {std::pair{kMaxXmlDepth, true}, std::pair{kMaxXmlDepth + 1, false}}) {
        EXPECT_EQ(IsNestedWithin(Nested("<a>", levels)), within) << levels;
        EXPECT_EQ(IsNestedWithin(wide(Nested("<a>", levels))), within) << levels;
    }
}

// TinyXML reads each of these otherwise than an XML parser does, or than its own reading of the rest would suggest,
// and may find elements where the check would find none.
TEST(XmlNesting, RefusesWhatParsersReadInDifferentWays) {
    for (const char* markup : {
             "<!DOCTYPE a><a/>",
             "<a><!ELEMENT b></a>",
             "<a><!-x><b></b></a>",
             "<?note x > <a><a><a> ?>",
             "<?xml version=\">\"?><a/>",
             "<?xml z\" version=\"?>\"?><a/>",
             "<?xml a='x version=\"' ?><a/>",
             "<?xml a=\"b version=\" ?><a/>",
             "<a>&#x</a>x;",
             "<a>&#</a>#;",
             "<a x=\"&#x\"/>",
             "<a>&#X41;</a>",
             "<a>&#12</a>",
             "<a>< b></a>",
             "<a><1></a>",
             "<a><:b/></a>",
             "<",
             "<a><",
         }) {
        EXPECT_FALSE(IsNestedWithin(markup, 100)) << markup;
    }
}

// Each passes at its lowest bounds and fails at one less of each: the counts may exceed what a parser builds, never
// fall short of it.
TEST(XmlNesting, CountsTheNodesAndAttributesThatAParserWouldBuild) {
    const struct {
        std::string markup;
        size_t nodes;
        size_t attributes;
        size_t onOne;
    } cases[] = {
        {"", 0, 0, 0},
        {"text = and more", 0, 0, 0},
        {"<a/>", 1, 0, 0},
        {"<a x='1' y=\"2\"/>", 1, 2, 2},
        {"<a x='=' y=\"a=b\">c=d</a>", 2, 2, 2},
        {"<a x=1=2/>", 1, 2, 2},
        {"<?xml version=\"1.0\" encoding='UTF-8'?><a/>", 2, 0, 0},
        {"<a><!-- <b c='1'/> --><![CDATA[<d e='2'/>]]></a>", 4, 0, 0},
        {"</a></b><c/>", 3, 0, 0},
        {"<a b='1'><c d='1' e='2' f='3'/></a><g h='1'>", 4, 5, 3},
        {"<a b='1' c='", 1, 2, 2},
        {Nested("<a b=''/>", 100000), 100000, 100000, 1},
    };
    constexpr size_t kAny = 1'000'000;
    for (const auto& each : cases) {
        const std::string shown = each.markup.substr(0, 80);
        EXPECT_TRUE(FitsWithin(
            each.markup,
            {.depth = kAny, .nodes = each.nodes, .attributes = each.attributes, .attributesOnOneElement = each.onOne}))
            << shown;
        if (each.nodes > 0) {
            EXPECT_FALSE(FitsWithin(each.markup, {.depth = kAny,
                                                  .nodes = each.nodes - 1,
                                                  .attributes = each.attributes,
                                                  .attributesOnOneElement = each.onOne}))
                << shown;
        }
        if (each.attributes > 0) {
            EXPECT_FALSE(FitsWithin(each.markup, {.depth = kAny,
                                                  .nodes = each.nodes,
                                                  .attributes = each.attributes - 1,
                                                  .attributesOnOneElement = each.onOne}))
                << shown;
        }
        if (each.onOne > 0) {
            EXPECT_FALSE(FitsWithin(each.markup, {.depth = kAny,
                                                  .nodes = each.nodes,
                                                  .attributes = each.attributes,
                                                  .attributesOnOneElement = each.onOne - 1}))
                << shown;
        }
    }
}

}  // namespace
}  // namespace platform
