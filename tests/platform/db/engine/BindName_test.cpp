#include "platform/db/engine/BindName.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

namespace platform::db::engine {
namespace {

// Names of every length the name holds in place and past it, made from a literal, a std::string
// and a string_view, read back as they were written.
TEST(BindName, HoldsWhatItWasMadeFromAtEveryLength)
{
    for (const std::size_t length : {0, 1, 7, 8, 9, 15, 16, 30, 31, 32, 33, 80}) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>('A' + i % 26);
        const BindName fromString(text);
        const BindName fromView{std::string_view(text)};
        const BindName fromPointer(text.c_str());
        for (const BindName* name : {&fromString, &fromView, &fromPointer}) {
            EXPECT_EQ(name->View(), text) << length;
            EXPECT_EQ(name->size(), length);
            EXPECT_EQ(name->empty(), length == 0);
            EXPECT_EQ(std::string(name->c_str()), text) << "ends in a NUL";
            EXPECT_EQ(static_cast<std::string>(*name), text);
        }
    }
}

// Copies and moves between names held in place and names on the heap keep each one's own text and
// leave the moved-from name empty.
TEST(BindName, CopiesMovesAndAssignmentsKeepEachText)
{
    const std::string shortText = "EMPRESA";
    const std::string longText(40, 'L');
    for (const auto& [from, to] : {std::pair{shortText, longText}, std::pair{longText, shortText},
                                   std::pair{shortText, shortText + "2"}, std::pair{longText, longText + "2"}}) {
        BindName source(from);
        BindName target(to);
        target = source;
        EXPECT_EQ(target.View(), from);
        EXPECT_EQ(source.View(), from);
        BindName copy(source);
        EXPECT_EQ(copy.View(), from);
        BindName moved(std::move(source));
        EXPECT_EQ(moved.View(), from);
        EXPECT_TRUE(source.empty());
        EXPECT_EQ(source, BindName(""));
        BindName other(to);
        other = std::move(moved);
        EXPECT_EQ(other.View(), from);
        EXPECT_TRUE(moved.empty());
        other = other;
        EXPECT_EQ(other.View(), from) << "assigned to itself";
    }
}

// Two names are equal when their bytes are: a difference at any place, also past the first eight
// bytes or the room held in place, or in the length alone makes them different.
TEST(BindName, EqualWhenTheBytesAreTheSame)
{
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const std::string l31(31, 'X');
    const std::string l40(40, 'X');
    const Case cases[] = {
        {"", "", true},
        {"ID", "ID", true},
        {"ID", "id", false},
        {"ID", "IDX", false},
        {"CODIGO_EMPRESA", "CODIGO_EMPRESB", false},
        {"ABCDEFGH", "ABCDEFGH", true},
        {"ABCDEFGH", "ABCDEFGI", false},
        {"ABCDEFGH", "ABCDEFG", false},
        {l31, l31, true},
        {l31, l31.substr(0, 30) + "Y", false},
        {l40, l40, true},
        {l40, l40.substr(0, 39) + "Y", false},
        {l31, l31 + "X", false},
        {std::string("A\0B", 3), std::string("A\0C", 3), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BindName(c.a) == BindName(c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(BindName(c.a) == c.b, c.equal) << c.a << " / " << c.b;
    }
    // a name made longer and then shorter compares by what it holds now
    BindName name("NOME_COMPLETO_DO_CLIENTE");
    name = BindName("NOME");
    EXPECT_EQ(name, BindName("NOME"));
    std::ostringstream out;
    out << name;
    EXPECT_EQ(out.str(), "NOME");
}

}
}
