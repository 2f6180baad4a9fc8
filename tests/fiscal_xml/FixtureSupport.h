#pragma once

#include "platform/os/TextFile.h"
#include "platform/xml/Binding.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Helpers the fiscal layout tests share.
namespace fiscal_xml_test {

// The options every reader of a CT-e or a 4.00 NF-e sets on its document.
inline platform::xml::IXMLDocument NewReaderDocument()
{
    platform::xml::IXMLDocument document = platform::xml::TXMLDocument::Create();
    document->Options = platform::xml::doNodeAutoCreate | platform::xml::doNodeAutoIndent |
                        platform::xml::doNamespaceDecl;
    return document;
}

// The fixture file's document with its signature's own namespace declaration taken out, read as a
// reader reads it: the signature then stands in its parent's namespace.
inline platform::xml::IXMLDocument SignatureInItsParentsNamespace(const std::filesystem::path& Fixture)
{
    std::string text = platform::os::ReadTextFile(Fixture, platform::os::TextEncoding::Utf8);
    const std::string dsig = "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">";
    const std::size_t at = text.find(dsig);
    EXPECT_NE(at, std::string::npos);
    platform::xml::IXMLDocument document = NewReaderDocument();
    document->LoadFromXML(at == std::string::npos ? text : text.replace(at, dsig.size(), "<Signature>"));
    return document;
}

// The message of what the action throws, empty when it throws nothing.
inline std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

using Reads = std::vector<std::pair<std::function<std::string()>, const char*>>;

// Each read against its expected text, in order; a failure names the place and the read.
inline void ExpectReads(const Reads& reads, const std::string& where = "")
{
    for (std::size_t i = 0; i < reads.size(); ++i)
        EXPECT_EQ(reads[i].first(), reads[i].second) << where << (where.empty() ? "" : ", ") << "read " << i;
}

struct MemberCount {
    const platform::xml::ClassInfo* info;
    std::size_t members;
};

inline void ExpectMemberCounts(std::span<const MemberCount> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(c.info->memberCount, c.members) << c.info->name;
}

}
