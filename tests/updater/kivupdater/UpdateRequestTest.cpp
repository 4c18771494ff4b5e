/*
 * Checks the text helpers behind an update request with tables of input and expected output: the
 * product's folder word, the machine field, the assembled addresses and the test for plain file
 * names. The tests need no server, settings or event loop, and a failing table check prints its
 * row's input or name.
 */
#include "UpdaterTestSupport.h"

#include "updater/kivupdater/UpdateRequest.h"

#include <gtest/gtest.h>

namespace UpdaterTest {
namespace {

using namespace KivSystem;

TEST(UpdateRequestTest, ProductFolderWord)
{
    // An optional leading "KIV" in any case is skipped and the next word lowercased, but "KIV"
    // alone stays the word. Single spaces separate, so "KIV  Foo" has an empty second word and "
    // Foo" an empty first one; both give "".
    const QList<QPair<QString, QString>> rows = {
        {"KIV Foo", "foo"},   {"kIv Foo", "foo"},  {"Foo", "foo"},         {"Foo Bar", "foo"},
        {"KIV Foo Bar", "foo"}, {"KIV", "kiv"},    {"KIV  Foo", ""},       {" Foo", ""},
        {"Tallyra", "tallyra"}, {"", ""},
    };
    for (auto const& row : rows)
        EXPECT_EQ(productFolderWord(row.first), row.second) << row.first.toStdString();
}

TEST(UpdateRequestTest, MachineFieldKeepsEachRealAddressOnce)
{
    auto entry = [](char const* address, bool loopback = false) {
        return NetworkInterfaceEntry{QString::fromLatin1(address), loopback};
    };
    struct Row
    {
        char const* name;
        QList<NetworkInterfaceEntry> interfaces;
        QString expected;
    };
    // Only six-octet addresses count: five or eight octets are dropped, as are loopback entries
    // even with a real address. The order is the system's, not sorted, so BB stays before AA.
    const Row rows[] = {
        {"none", {}, ""},
        {"only loopback", {entry("00:00:00:00:00:00", true), entry("11:22:33:44:55:66", true)}, ""},
        {"system order kept",
         {entry("BB:BB:BB:BB:BB:BB"), entry("AA:AA:AA:AA:AA:AA")},
         "BBBBBBBBBBBB+AAAAAAAAAAAA"},
        {"repeats dropped",
         {entry("00:1A:2B:3C:4D:5E"), entry("02:42:AC:11:00:02"), entry("00:1A:2B:3C:4D:5E")},
         "001A2B3C4D5E+0242AC110002"},
        {"all zeros and all ones", {entry("00:00:00:00:00:00"), entry("FF:FF:FF:FF:FF:FF")}, ""},
        {"wrong lengths",
         {entry(""), entry("00:1A:2B:3C:4D"), entry("00:1A:2B:3C:4D:5E:6F:70"), entry("12:34:56:78:9A:BC")},
         "123456789ABC"},
    };
    for (Row const& row : rows)
        EXPECT_EQ(machineField(row.interfaces), row.expected) << row.name;
}

TEST(UpdateRequestTest, OnlyValuesOutsideLettersDigitsAndPlusAreEncoded)
{
    // For such values the address is what plain concatenation gives.
    EXPECT_EQ(updateQueryAddress(QStringLiteral("https://updates.example.com/kiv"), QStringLiteral("foo"),
                                 QStringLiteral("50"), QStringLiteral("linux32"), QStringLiteral("Extra1"),
                                 QStringLiteral("001A2B3C4D5E+0242AC110002")),
              QStringLiteral("https://updates.example.com/kiv/upgrade.py?product=foo50&os=linux32&extra=Extra1"
                             "&machine=001A2B3C4D5E+0242AC110002"));
    // The base here already ends in a slash, and the result must not double it.
    EXPECT_EQ(packageBaseAddress(QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("foo"), QStringLiteral("50"),
                                 QStringLiteral("linux32")),
              QStringLiteral("http://127.0.0.1:8080/foo/50/linux32/"));

    // Encoding works on UTF-8 bytes, so one accented letter becomes two escapes. Dots stay, which
    // leaves "../up" as one path segment, "..%2Fup".
    const QList<QPair<QString, QString>> rows = {
        {"a&machine=x", "a%26machine%3Dx"}, {"#frag", "%23frag"}, {"100%", "100%25"},
        {"two words", "two%20words"},       {"\u00e9t\u00e9", "%C3%A9t%C3%A9"}, {"../up", "..%2Fup"},
        {"a+b", "a+b"},
    };
    for (auto const& row : rows)
        EXPECT_EQ(encodeUrlPart(row.first), row.second) << row.first.toStdString();
}

TEST(UpdateRequestTest, PlainNames)
{
    // Only the exact names "." and ".." and names with a slash or no characters are refused; more
    // dots, a leading dot or a space are fine.
    for (char const* name : {"kivfoo.deb", "..deb", "a b", "...", ".hidden"})
        EXPECT_TRUE(isPlainName(QString::fromLatin1(name))) << name;
    for (char const* name : {"", ".", "..", "a/b", "/abs", "dir/"})
        EXPECT_FALSE(isPlainName(QString::fromLatin1(name))) << name;
}

} // namespace
} // namespace UpdaterTest
