/*
 * Checks a layer of typed classes over XML documents, whose classes come from including one member
 * table several times between macro files. Most tests load a short order text, bind its root
 * through GetOrder, work through typed getters, setters and lists, and compare the result with the
 * serialised document. Two rules run through them: reading changes nothing, and an absent node
 * that was read is one detached object which its first write inserts under the host it was read
 * of. Documents start on a read-only parse and move to a libxml2 tree at the first write, so
 * several tests repeat their checks on both sides of a write. The rest cover size and nesting
 * bounds, encodings, and errors from files.
 */
#include "platform/xml/Binding.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

namespace order {
#include "platform/xml/binding/Forward.inc"
#include "OrderBinding.inc"
#include "platform/xml/binding/Declare.inc"
#include "OrderBinding.inc"
#include "platform/xml/binding/Table.inc"
#include "OrderBinding.inc"
#include "platform/xml/binding/Define.inc"
#include "OrderBinding.inc"
#include "platform/xml/binding/Undef.inc"

// Given to GetOrder for binding the root. Documents may spell it in another letter case and still
// match.
const char* const kNamespace = "urn:test:order";

// Binds the root as TXMLOrder and returns the typed handle. An empty document gets its root here,
// another root raises an error, and each call makes a new node object over the same element.
IXMLOrder GetOrder(const platform::xml::IXMLDocument& document)
{
    return platform::xml::Cast<TXMLOrder>(document->GetDocBinding("order", TXMLOrder::Info, kNamespace));
}
}

namespace {

using namespace platform::xml;

// By default absent nodes may be read and new namespaces are declared in the output; a test passes
// other options to switch one of these off. The name "order.xml" only serves the error messages.
IXMLDocument Load(const std::string& text, unsigned options = doNodeAutoCreate | doNamespaceDecl)
{
    IXMLDocument document = TXMLDocument::Create();
    document->Options = options;
    document->LoadFromXML(text, "order.xml");
    return document;
}

// Gives the message of the exception the action throws, or "" when it throws none, so comparing
// with "" asserts success.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// The layout is part of the tests: outputs are compared with it byte for byte, and the line breaks
// are text nodes among the root's children. It holds a text with spaces around it, an empty
// element, an empty second tag, foreign elements between the lines and between the steps, and a
// member in another namespace.
const char* const kOrder =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<order xmlns=\"urn:test:order\" versao=\"4.00\">\n"
    "  <number> 0012 </number>\n"
    "  <customer><name>Ana</name><xCpl/></customer>\n"
    "  <line n=\"1\"><code>01</code><tag>a</tag><tag/></line>\n"
    "  <note>between</note>\n"
    "  <line n=\"2\"><code>02</code></line>\n"
    "  <line n=\"3\"><code>03</code></line>\n"
    "  <steps kind=\"k\"><step>one</step><other/><step>two</step></steps>\n"
    "  <Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue>c2ln</SignatureValue></Signature>\n"
    "  <total>9</total>\n"
    "</order>\n";

TEST(XMLBinding, RootBindsInAnyPrefixOrNamespaceCaseAndRefusesAnotherRoot)
{
    EXPECT_EQ(order::GetOrder(Load(kOrder))->Get_versao(), "4.00");
    EXPECT_EQ(order::GetOrder(Load("<o:order xmlns:o=\"urn:test:order\"><o:number>7</o:number></o:order>"))
                  ->Get_number(),
              "7");
    // Letter case is ignored in the namespace but not in the tag, so <Order> is among the refused
    // roots below.
    EXPECT_EQ(order::GetOrder(Load("<order xmlns=\"URN:Test:ORDER\"><number>8</number></order>"))->Get_number(),
              "8");
    for (const char* other : {"<order/>", "<order xmlns=\"urn:other\"/>", "<Order xmlns=\"urn:test:order\"/>",
                              "<invoice xmlns=\"urn:test:order\"/>"}) {
        IXMLDocument document = Load(other);
        EXPECT_EQ(ErrorOf([&] { order::GetOrder(document); }), "O documento XML não é do tipo esperado") << other;
    }
}

TEST(XMLBinding, EmptyDocumentGetsItsRootDeclaringTheNamespace)
{
    IXMLDocument document = TXMLDocument::Create();
    auto root = order::GetOrder(document);
    EXPECT_EQ(root->GetNamespaceURI(), order::kNamespace);
    // Reading an absent member of the new root must leave it empty; the next line finds it still
    // written as one closed tag.
    EXPECT_EQ(root->Get_number(), "");
    EXPECT_NE(document->GetXML().find("<order xmlns=\"urn:test:order\"/>"), std::string::npos);

    // Without doNamespaceDecl the node still belongs to the namespace, but no xmlns attribute is
    // written.
    IXMLDocument undeclared = TXMLDocument::Create();
    undeclared->Options = doNodeAutoCreate;
    auto bare = order::GetOrder(undeclared);
    EXPECT_EQ(bare->GetNamespaceURI(), order::kNamespace);
    EXPECT_EQ(undeclared->GetXML().find("xmlns"), std::string::npos);
}

TEST(XMLBinding, ReadsReturnTextExactlyAndNeverChangeTheDocument)
{
    IXMLDocument document = Load(kOrder);
    auto root = order::GetOrder(document);
    // The spaces around the digits belong to the value; a getter trims nothing.
    EXPECT_EQ(root->Get_number(), " 0012 ");
    auto customer = root->Get_customer();
    // While a handle is held, asking again gives the same object and not a second one for the same
    // element.
    EXPECT_EQ(root->Get_customer().get(), customer.get());
    EXPECT_EQ(customer->Get_name(), "Ana");
    EXPECT_EQ(customer->Get_xCpl(), "");

    // Absent elements, attributes and whole absent groups read empty, as often as asked.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(customer->GetChildValue("phone"), "");
        EXPECT_EQ(root->Get_line()->Get_Item(1)->Get_n(), "2");
        EXPECT_EQ(root->Get_line()->Get_Item(2)->Get_tag()->GetCount(), 0);
        EXPECT_EQ(root->Get_steps()->Get_kind(), "k");
        EXPECT_EQ(customer->GetAttribute("absent"), "");
    }
    // Number differs from number in case only, so each member of this order is absent. Reads still
    // work through whole missing groups and give "" or a count of 0.
    auto absent = order::GetOrder(Load("<order xmlns=\"urn:test:order\"><Number>1</Number></order>"));
    EXPECT_EQ(absent->Get_versao(), "");
    EXPECT_EQ(absent->Get_number(), "");
    EXPECT_EQ(absent->Get_customer()->Get_name(), "");
    EXPECT_EQ(absent->Get_line()->GetCount(), 0);
    EXPECT_EQ(absent->Get_steps()->GetCount(), 0);
    EXPECT_FALSE(absent->HasAttribute("versao"));
    // The one child is the Number that was loaded: none of the reads above added an element.
    EXPECT_EQ(absent->GetChildNodes().GetCount(), 1);
    EXPECT_EQ(absent->GetOwnerDocument()->GetXML().find("customer"), std::string::npos);

    // Only name and xCpl: looking up the absent phone did not add a child.
    EXPECT_EQ(customer->GetChildNodes().GetCount(), 2);
    EXPECT_FALSE(document->Modified());
    // The output is the loaded text byte for byte, so the reads left both content and layout as
    // they were.
    EXPECT_EQ(document->GetXML(), kOrder);
    EXPECT_EQ(document->OriginalXML(), kOrder);
}

TEST(XMLBinding, AReadOfAnAbsentNodeHandsBackOneNodeThatTheFirstWriteInserts)
{
    IXMLDocument document = Load("<order xmlns=\"urn:test:order\"><number>1</number></order>");
    auto root = order::GetOrder(document);
    auto customer = root->Get_customer();
    // The handle is a real node with a namespace and a parent, but the parent does not list it
    // among its children yet.
    EXPECT_FALSE(customer->InDocument());
    EXPECT_EQ(root->Get_customer().get(), customer.get());
    // GetNode by name and the typed getter must agree on one detached object; two of them could
    // both be inserted later.
    EXPECT_EQ(root->GetChildNodes().GetNode("customer").get(), customer.get());
    EXPECT_EQ(customer->GetNamespaceURI(), order::kNamespace);
    EXPECT_EQ(customer->GetParentNode().get(), root.get());
    EXPECT_FALSE(customer->GetHasChildNodes());
    // FindNode sees only what is in the document, even while a detached customer is being held.
    EXPECT_EQ(root->GetChildNodes().FindNode("customer"), nullptr);

    // A write deep in a chain of absent nodes inserts the chain, in the order of the writes.
    auto sig = root->Get_Signature();
    // The reads came in the order customer, Signature; the writes go line, Signature, customer.
    // The output below follows the writes. Adding one tag here also inserts the line that holds
    // it.
    root->Get_line()->Add()->Get_tag()->Add("t");
    sig->Set_SignatureValue("v");
    customer->Set_xCpl("c");
    EXPECT_TRUE(customer->InDocument());
    EXPECT_EQ(root->Get_customer().get(), customer.get());
    EXPECT_EQ(document->GetXML(),
              "<?xml version=\"1.0\"?>\n<order xmlns=\"urn:test:order\"><number>1</number><line><tag>t</tag></line>"
              "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue>v</SignatureValue></Signature>"
              "<customer><xCpl>c</xCpl></customer></order>\n");
    EXPECT_TRUE(document->Modified());

    // An attribute node of an absent attribute, the same way.
    IXMLNode n = root->Get_line()->Get_Item(0)->GetAttributeNodes().GetNode("n");
    EXPECT_FALSE(n->InDocument());
    EXPECT_FALSE(root->Get_line()->Get_Item(0)->HasAttribute("n"));
    n->SetText("1");
    EXPECT_EQ(root->Get_line()->Get_Item(0)->Get_n(), "1");
}

TEST(XMLBinding, AbsentSiblingsKeepTheirOwnNodesWhicheverIsWrittenFirst)
{
    // Run with each of the two members written first, since the first write must not disturb the
    // sibling that is still absent.
    for (const bool customerFirst : {true, false}) {
        IXMLDocument document = Load("<order xmlns=\"urn:test:order\"><number>1</number></order>");
        auto root = order::GetOrder(document);
        auto customer = root->Get_customer();
        auto sig = root->Get_Signature();
        if (customerFirst)
            customer->Set_xCpl("c");
        else
            sig->Set_SignatureValue("v");
        // Exactly one of the two is in the document now, while both handles remain the objects the
        // getters return.
        EXPECT_EQ(customer->InDocument(), customerFirst);
        EXPECT_EQ(sig->InDocument(), !customerFirst);
        EXPECT_EQ(root->Get_customer().get(), customer.get()) << customerFirst;
        EXPECT_EQ(root->Get_Signature().get(), sig.get()) << customerFirst;
        // The one still absent is inserted by its own write, once.
        if (customerFirst)
            sig->Set_SignatureValue("v");
        else
            customer->Set_xCpl("c");
        EXPECT_EQ(root->Get_Signature().get(), sig.get());
        EXPECT_EQ(root->Get_customer().get(), customer.get());
        // The first and the last occurrence are at the same place only if the element was inserted
        // once.
        const std::string xml = document->GetXML();
        EXPECT_EQ(xml.find("<customer>"), xml.rfind("<customer>")) << xml;
        EXPECT_EQ(xml.find("<Signature "), xml.rfind("<Signature ")) << xml;
        // The member written first must also stand first in the text.
        EXPECT_LT(xml.find(customerFirst ? "<customer>" : "<Signature "), xml.find(customerFirst ? "<Signature " : "<customer>"))
            << xml;
    }
}

// The lines of kOrder, none with a delivery: what a write under the first line's absent delivery left.
std::string DeliveriesAfter(const std::function<void(const order::IXMLOrder&)>& hold)
{
    // Shows one entry per line, "-" for a delivery that is not in the document: untouched, kOrder
    // gives "-;-;-;". Asking for the delivery here does not insert it. Handles local to the work
    // are gone by then, so only what was written can show.
    IXMLDocument document = Load(kOrder);
    auto root = order::GetOrder(document);
    hold(root);
    const std::string xml = document->GetXML();
    std::string shown;
    for (int i = 0; i < root->Get_line()->GetCount(); ++i) {
        auto delivery = root->Get_line()->Get_Item(i)->Get_delivery();
        shown += delivery->InDocument() ? delivery->GetXML() : "-";
        shown += ";";
    }
    return shown;
}

TEST(XMLBinding, AnAbsentMemberReadOfManyHostsIsWrittenUnderTheHostItWasReadOf)
{
    // Each case keeps something reached through line 1's absent delivery, reads the absent delivery of
    // the other lines (dropping those handles) and then writes through what it kept.
    struct Case {
        const char* kept;
        // Takes what the case needs from a line and returns the write to run later. The closure
        // holds just the one handle it captured; handles on the way to it, such as the delivery
        // above a contact, are dropped when it returns. That handle has to keep its absent
        // ancestors alive and attached to the right line.
        std::function<std::function<void()>(const order::IXMLLine&)> keep;
        std::string expected;
    };
    const Case cases[] = {
        {"the node", [](const order::IXMLLine& line) {
             auto delivery = line->Get_delivery();
             return std::function<void()>([delivery] { delivery->Set_date("d"); });
         }, "<delivery><date>d</date></delivery>;-;-;"},
        {"a node below it", [](const order::IXMLLine& line) {
             auto contact = line->Get_delivery()->Get_contact();
             return std::function<void()>([contact] { contact->Set_name("n"); });
         }, "<delivery><contact><name>n</name></contact></delivery>;-;-;"},
        {"a list below it", [](const order::IXMLLine& line) {
             auto tags = line->Get_delivery()->Get_tag();
             return std::function<void()>([tags] { tags->Add("t"); });
         }, "<delivery><tag>t</tag></delivery>;-;-;"},
        {"a child looked up by name", [](const order::IXMLLine& line) {
             IXMLNode contact = line->Get_delivery()->GetChildNodes().GetNode("contact");
             return std::function<void()>([contact] { contact->SetChildValue("name", "n"); });
         }, "<delivery><contact><name>n</name></contact></delivery>;-;-;"},
        {"an attribute node", [](const order::IXMLLine& line) {
             IXMLNode kind = line->Get_delivery()->GetAttributeNodes().GetNode("kind");
             return std::function<void()>([kind] { kind->SetText("k"); });
         }, "<delivery kind=\"k\"/>;-;-;"},
    };
    for (const Case& c : cases) {
        const std::string shown = DeliveriesAfter([&](const order::IXMLOrder& root) {
            auto lines = root->Get_line();
            const std::function<void()> write = c.keep(lines->Get_Item(0));
            for (int i = 1; i < lines->GetCount(); ++i) {
                auto line = lines->Get_Item(i);
                auto delivery = line->Get_delivery();
                EXPECT_FALSE(delivery->InDocument());
                EXPECT_EQ(delivery->Get_date(), "");
                EXPECT_EQ(delivery->Get_contact()->Get_name(), "");
                EXPECT_EQ(delivery->GetParentNode().get(), line.get());
            }
            // Runs after the reads of the other lines, so a delivery shared between lines would
            // now be inserted under the wrong one.
            write();
        });
        EXPECT_EQ(shown, c.expected) << c.kept;
    }

    // Kept at once, the absent deliveries of two lines are two nodes, each written under its line.
    EXPECT_EQ(DeliveriesAfter([](const order::IXMLOrder& root) {
                  auto first = root->Get_line()->Get_Item(0)->Get_delivery();
                  auto second = root->Get_line()->Get_Item(1)->Get_delivery();
                  EXPECT_NE(first.get(), second.get());
                  EXPECT_EQ(root->Get_line()->Get_Item(0)->Get_delivery().get(), first.get());
                  // The generic lookup by name finds the held node of the second line too.
                  EXPECT_EQ(root->Get_line()->Get_Item(1)->GetChildNodes().GetNode("delivery").get(), second.get());
                  // Written in the reverse order of the reads: each value must end up under its
                  // own line whatever the order.
                  second->Set_date("2");
                  first->Set_date("1");
              }),
              "<delivery><date>1</date></delivery>;<delivery><date>2</date></delivery>;-;");

    // One line's absent delivery set read-only stays that line's.
    EXPECT_EQ(DeliveriesAfter([](const order::IXMLOrder& root) {
                  // No handle is kept here, so the read-only mark must outlast it: the later write
                  // to the first line's delivery is refused, while that of the second line goes
                  // through.
                  root->Get_line()->Get_Item(0)->Get_delivery()->SetReadOnly(true);
                  root->Get_line()->Get_Item(1)->Get_delivery()->Set_date("2");
                  EXPECT_EQ(ErrorOf([&] { root->Get_line()->Get_Item(0)->Get_delivery()->Set_date("1"); }),
                            "O nó é somente leitura");
              }),
              "-;<delivery><date>2</date></delivery>;-;");

    // The handle of an absent member alone keeps its document.
    auto delivery = order::GetOrder(Load(kOrder))->Get_line()->Get_Item(2)->Get_delivery();
    EXPECT_EQ(delivery->Get_date(), "");
    delivery->Set_date("3");
    EXPECT_NE(delivery->GetOwnerDocument()->GetXML().find("<code>03</code><delivery><date>3</date></delivery>"),
              std::string::npos);
}

// The tags of each line of kOrder after the work: line 1 holds two, lines 2 and 3 none.
std::string TagsAfter(const std::function<void(const order::IXMLLineList&)>& work)
{
    IXMLDocument document = Load(kOrder);
    auto lines = order::GetOrder(document)->Get_line();
    work(lines);
    std::string shown;
    for (int i = 0; i < lines->GetCount(); ++i) {
        auto tags = lines->Get_Item(i)->Get_tag();
        for (int t = 0; t < tags->GetCount(); ++t)
            shown += "[" + tags->Get_Item(t) + "]";
        shown += ";";
    }
    return shown;
}

TEST(XMLBinding, AnEmptyListReadOfManyHostsIsWrittenUnderTheHostItWasReadOf)
{
    struct Case {
        const char* work;
        std::function<void(const order::IXMLLineList&)> run;
        std::string expected;
    };
    const Case cases[] = {
        {"kept while the other lines' lists are read", [](const order::IXMLLineList& lines) {
             auto kept = lines->Get_Item(1)->Get_tag();
             EXPECT_EQ(lines->Get_Item(2)->Get_tag()->GetCount(), 0);
             EXPECT_NE(lines->Get_Item(2)->Get_tag().get(), kept.get());
             EXPECT_EQ(lines->Get_Item(1)->Get_tag().get(), kept.get());
             kept->Add("b");
             EXPECT_EQ(kept->GetCount(), 1);
         }, "[a][];[b];;"},
        {"let go and read again after the next line's", [](const order::IXMLLineList& lines) {
             // Both lists are dropped at once, so the writes have to fetch them again and must not
             // pick up the list of the line that was read last.
             EXPECT_EQ(lines->Get_Item(1)->Get_tag()->GetCount(), 0);
             EXPECT_EQ(lines->Get_Item(2)->Get_tag()->GetCount(), 0);
             lines->Get_Item(1)->Get_tag()->Add("b");
             lines->Get_Item(2)->Get_tag()->Insert(0, "c");
         }, "[a][];[b];[c];"},
        {"written, then the same list of its line", [](const order::IXMLLineList& lines) {
             auto written = lines->Get_Item(2)->Get_tag();
             written->Add("c");
             EXPECT_EQ(lines->Get_Item(2)->Get_tag().get(), written.get());
             // With the handle gone, the list is read anew after another line's empty one; it must
             // show the item already written and take the next one after it.
             written.reset();
             EXPECT_EQ(lines->Get_Item(1)->Get_tag()->GetCount(), 0);
             auto again = lines->Get_Item(2)->Get_tag();
             EXPECT_EQ(again->GetCount(), 1);
             again->Add("d");
         }, "[a][];;[c][d];"},
        {"an item added under the line by name", [](const order::IXMLLineList& lines) {
             EXPECT_EQ(lines->Get_Item(2)->Get_tag()->GetCount(), 0);
             // The tag is added through the line and not through the list, so an empty list
             // remembered from the read above has to notice it.
             lines->Get_Item(2)->AddChild("tag")->SetText("c");
             EXPECT_EQ(lines->Get_Item(1)->Get_tag()->GetCount(), 0);
             EXPECT_EQ(lines->Get_Item(2)->Get_tag()->GetCount(), 1);
         }, "[a][];;[c];"},
        {"a list of a line's absent delivery", [](const order::IXMLLineList& lines) {
             auto tags = lines->Get_Item(1)->Get_delivery()->Get_tag();
             EXPECT_EQ(lines->Get_Item(2)->Get_delivery()->Get_tag()->GetCount(), 0);
             EXPECT_EQ(lines->Get_Item(2)->Get_tag()->GetCount(), 0);
             tags->Add("d");
             EXPECT_EQ(lines->Get_Item(1)->Get_delivery()->GetXML(), "<delivery><tag>d</tag></delivery>");
         }, "[a][];;;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagsAfter(c.run), c.expected) << c.work;

    // The handle of an empty list alone keeps its document.
    auto tags = order::GetOrder(Load(kOrder))->Get_line()->Get_Item(2)->Get_tag();
    EXPECT_EQ(tags->GetCount(), 0);
    tags->Add("c");
    EXPECT_NE(tags->GetOwnerDocument()->GetXML().find("<code>03</code><tag>c</tag></line>"), std::string::npos);
}

TEST(XMLBinding, AReadOnlyNodeReadsAbsentChildrenAndRefusesToInsertThem)
{
    IXMLDocument document = Load("<order xmlns=\"urn:test:order\"><number>1</number></order>");
    auto root = order::GetOrder(document);
    // Only the root is marked. Writing the name would insert the absent customer under it, so the
    // write is refused while reads go on as usual.
    root->SetReadOnly(true);
    auto customer = root->Get_customer();
    EXPECT_EQ(customer->Get_name(), "");
    EXPECT_EQ(ErrorOf([&] { customer->Set_name("x"); }), "O nó é somente leitura");
    EXPECT_FALSE(customer->InDocument());
    EXPECT_FALSE(document->Modified());
}

// Each list of kOrder set read-only refuses every write of its items, and its host stays writable.
TEST(XMLBinding, AReadOnlyListRefusesToAddOrRemoveItems)
{
    using Work = std::function<void(const order::IXMLOrder&)>;
    // Fetches the list and marks it read-only just before the write under test; the cases then
    // differ only in that write.
    const auto lines = [](const order::IXMLOrder& root) {
        auto list = root->Get_line();
        list->SetReadOnly(true);
        return list;
    };
    const auto tags = [](const order::IXMLOrder& root, int line) {
        auto list = root->Get_line()->Get_Item(line)->Get_tag();
        list->SetReadOnly(true);
        return list;
    };
    // Covers adding, inserting, deleting, clearing and removing, on a list of elements, on lists
    // of texts, and on steps, an element that is itself the collection.
    const std::vector<std::pair<const char*, Work>> cases = {
        {"add a line", [&](const order::IXMLOrder& root) { lines(root)->Add(); }},
        {"insert a line", [&](const order::IXMLOrder& root) { lines(root)->Insert(0); }},
        {"delete a line", [&](const order::IXMLOrder& root) { lines(root)->Delete(0); }},
        {"clear the lines", [&](const order::IXMLOrder& root) { lines(root)->Clear(); }},
        {"remove a line", [&](const order::IXMLOrder& root) { auto l = lines(root); l->Remove(l->Get_Item(1)); }},
        {"add a tag", [&](const order::IXMLOrder& root) { tags(root, 0)->Add("x"); }},
        {"delete a tag", [&](const order::IXMLOrder& root) { tags(root, 0)->Delete(1); }},
        {"add a tag to a line without tags", [&](const order::IXMLOrder& root) { tags(root, 2)->Insert(0, "x"); }},
        {"add a step", [](const order::IXMLOrder& root) {
             auto steps = root->Get_steps();
             steps->SetReadOnly(true);
             steps->Add("x");
         }},
    };
    for (const auto& [what, work] : cases) {
        IXMLDocument document = Load(kOrder);
        auto root = order::GetOrder(document);
        // The refusal must come before any change: the document stays unmodified and its text
        // identical.
        EXPECT_EQ(ErrorOf([&] { work(root); }), "O nó é somente leitura") << what;
        EXPECT_FALSE(document->Modified()) << what;
        EXPECT_EQ(document->GetXML(), kOrder) << what;
        // Read-only marks the list and not its host, so another member of the same root can still
        // be set.
        root->Set_number("5");
        EXPECT_EQ(root->Get_number(), "5") << what;
    }

    // The mark can be taken off again; the new line then makes 4 out of 3.
    auto root = order::GetOrder(Load(kOrder));
    auto list = lines(root);
    list->SetReadOnly(false);
    list->Add();
    EXPECT_EQ(root->Get_line()->GetCount(), 4);
}

TEST(XMLBinding, TagsAreCaseSensitiveAndAWrittenEmptyAttributeIsKept)
{
    IXMLDocument document = Load("<order xmlns=\"urn:test:order\"><Number>1</Number></order>");
    auto root = order::GetOrder(document);
    EXPECT_EQ(root->Get_number(), "");
    // An absent attribute and an empty one both read as "". Setting "" therefore has to leave a
    // real attribute, which HasAttribute can tell from an absent one.
    root->Set_versao("");
    EXPECT_TRUE(root->HasAttribute("versao"));
}

TEST(XMLBinding, WithoutAutoCreationAbsentNodesFailAndNothingChanges)
{
    // doNodeAutoCreate is left out here, so a lookup of an absent node becomes an error naming it,
    // instead of an empty value.
    IXMLDocument document = Load(kOrder, doNamespaceDecl);
    auto root = order::GetOrder(document);
    // xCpl is empty but present, so reading it is no error; what counts is whether the node exists
    // and not whether it has text.
    EXPECT_EQ(ErrorOf([&] { root->Get_customer()->Get_xCpl(); }), "");
    EXPECT_EQ(ErrorOf([&] { root->Get_customer()->GetChildValue("phone"); }), "Nó \"phone\" não encontrado");
    EXPECT_EQ(ErrorOf([&] { root->Get_line()->Get_Item(1)->GetChildValue("code"); }), "");
    EXPECT_EQ(ErrorOf([&] { root->Get_customer()->GetChildNodes().GetNode("x"); }), "Nó \"x\" não encontrado");
    auto customer = root->Get_customer();
    // Loaded with no options at all: the typed getter of an absent attribute fails just like a
    // lookup by name.
    EXPECT_EQ(ErrorOf([&] { order::GetOrder(Load("<order xmlns=\"urn:test:order\"/>", 0))->Get_versao(); }),
              "Nó \"versao\" não encontrado");
}

TEST(XMLBinding, SingleTextRuleForReadsAndWrites)
{
    IXMLDocument document =
        Load("<order xmlns=\"urn:test:order\"><number>1<!-- c --></number><customer><name><![CDATA[a<b]]></name>"
             "</customer></order>");
    auto root = order::GetOrder(document);
    // The comment next to the "1" gives the element two children. Neither a read nor a write picks
    // one of them, so the write cannot drop the comment unnoticed.
    EXPECT_EQ(ErrorOf([&] { root->Get_number(); }), "O elemento \"number\" não contém um único nó de texto");
    EXPECT_EQ(ErrorOf([&] { root->Set_number("2"); }), "O elemento \"number\" não contém um único nó de texto");
    // An element child breaks the rule too: a customer has no text of its own to give.
    EXPECT_EQ(ErrorOf([&] { root->GetChildValue("customer"); }),
              "O elemento \"customer\" não contém um único nó de texto");
    // A single CDATA section counts as the one text node and is read without its marks.
    EXPECT_EQ(root->Get_customer()->Get_name(), "a<b");
    root->Get_customer()->Set_name("x & y");
    EXPECT_EQ(root->Get_customer()->Get_name(), "x & y");
    // Values are passed as plain text; escaping the & is left to the serialiser.
    root->Get_customer()->Set_xCpl("x & y");
    EXPECT_NE(document->GetXML().find("x &amp; y"), std::string::npos);
}

// Members are found whatever the order of the children: the first element of each name in the
// member's namespace, and, after a write, the element the write inserted.
TEST(XMLBinding, MembersAreTheFirstElementOfTheirNameInAnyOrderAndAfterWrites)
{
    IXMLDocument document = Load(
        "<order xmlns=\"urn:test:order\"><total>9</total><customer xmlns=\"urn:other\"><name>outra</name></customer>"
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue>s</SignatureValue></Signature>"
        "<number>1</number><number>2</number><customer><name>Ana</name></customer><number>3</number></order>");
    auto root = order::GetOrder(document);
    // Three numbers are there and the first one counts. The first customer element, though, is in
    // another namespace and is passed over for the later one.
    EXPECT_EQ(root->Get_number(), "1");
    EXPECT_EQ(root->Get_Signature()->Get_SignatureValue(), "s");
    auto customer = root->Get_customer();
    EXPECT_EQ(customer->Get_name(), "Ana");
    EXPECT_EQ(customer->Get_xCpl(), "");
    customer->Set_xCpl("complemento");
    EXPECT_EQ(customer->Get_xCpl(), "complemento");
    // Short texts read from the file are rewritten, longer and shorter.
    customer->Set_name("Ana Maria da Silva Comercio de Carnes");
    // Empties the first number but keeps its element. The read below must give "" and not move on
    // to the "2" that follows.
    root->Set_number("");
    EXPECT_EQ(customer->Get_name(), "Ana Maria da Silva Comercio de Carnes");
    EXPECT_EQ(root->Get_number(), "");
    EXPECT_NE(document->GetXML().find("<name>Ana Maria da Silva Comercio de Carnes</name><xCpl>complemento</xCpl>"),
              std::string::npos);
}

// An element of more children than a slot of the read tree can count finds its members past them too.
TEST(XMLBinding, MembersAfterTensOfThousandsOfSiblingsAreFound)
{
    // 70000 lines come before the two members, more than the 65535 a 16-bit count can hold, so
    // finding them may not rely on such a count.
    std::string lines;
    for (int i = 0; i < 70000; ++i)
        lines += "<line n=\"" + std::to_string(i) + "\"><code>c" + std::to_string(i) + "</code></line>";
    IXMLDocument document = Load("<order xmlns=\"urn:test:order\">" + lines +
                                 "<customer><name>Ana</name></customer><number>7</number></order>");
    auto root = order::GetOrder(document);
    EXPECT_EQ(root->Get_customer()->Get_name(), "Ana");
    EXPECT_EQ(root->Get_number(), "7");
    EXPECT_EQ(root->Get_line()->GetCount(), 70000);
    // The last index is also reached by position, and none of these reads counts as a change.
    EXPECT_EQ(root->Get_line()->Get_Item(69999)->Get_code(), "c69999");
    EXPECT_FALSE(document->Modified());
}

TEST(XMLBinding, WritesAppendInTheOrderOfTheWrites)
{
    IXMLDocument document = Load("<order xmlns=\"urn:test:order\"><customer/></order>");
    auto customer = order::GetOrder(document)->Get_customer();
    // xCpl is set first and so becomes child 0. The children follow the order of the calls and are
    // not sorted in any other way.
    customer->Set_xCpl("b");
    customer->Set_name("a");
    auto children = customer->GetChildNodes();
    ASSERT_EQ(children.GetCount(), 2);
    EXPECT_EQ(children.GetNode(0)->GetNodeName(), "xCpl");
    EXPECT_EQ(children.GetNode(1)->GetText(), "a");
}

TEST(XMLBinding, PrefixedDocumentMatchesByLocalNameAndCreatesWithThePrefix)
{
    IXMLDocument document =
        Load("<o:order xmlns:o=\"urn:test:order\"><o:customer><o:name>P</o:name></o:customer></o:order>");
    auto root = order::GetOrder(document);
    EXPECT_EQ(root->Get_customer()->Get_name(), "P");
    // The new element takes the prefix its namespace has in this document, so no second
    // declaration is needed.
    root->Get_customer()->Set_xCpl("q");
    EXPECT_NE(document->GetXML().find("<o:xCpl>q</o:xCpl>"), std::string::npos);
}

TEST(XMLBinding, ListsCountSkipAddInsertAndRemove)
{
    IXMLDocument document = Load(kOrder);
    auto root = order::GetOrder(document);
    auto lines = root->Get_line();
    ASSERT_EQ(lines->GetCount(), 3);
    const char* const codes[] = {"01", "02", "03"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines->Get_Item(i)->Get_code(), codes[i]);
    // Valid indexes run from 0 to count - 1; with three lines, 3 is the first one too many.
    for (int bad : {-1, 3})
        EXPECT_EQ(ErrorOf([&] { lines->Get_Item(bad); }), "Índice de lista fora do limite (" + std::to_string(bad) + ")");

    // Add appends to the host's children and not behind the last line: the new element comes after
    // total and after the line break that followed it.
    auto added = lines->Add();
    added->Set_code("04");
    EXPECT_EQ(lines->GetCount(), 4);
    EXPECT_EQ(root->GetChildNodes().Last()->GetLocalName(), "line");
    EXPECT_EQ(root->GetChildNodes().Last()->PreviousSibling()->GetNodeType(), TNodeType::ntText);
    EXPECT_EQ(root->GetChildNodes().Last()->PreviousSibling()->PreviousSibling()->GetLocalName(), "total");

    // Insert counts in the host's children, line breaks included, and not in the list's items. At
    // 0 the new line comes before the first line break and becomes item 0.
    auto first = lines->Insert(0);
    first->Set_n("0");
    EXPECT_EQ(root->GetChildNodes().First()->GetLocalName(), "line");
    EXPECT_EQ(lines->Get_Item(0)->Get_n(), "0");
    // Positions 0 to the number of children are accepted, the last one meaning the end. -1 also
    // appends, as the steps test shows, so the first refused value below is -2.
    const int children = root->GetChildNodes().GetCount();
    for (int bad : {-2, children + 1})
        EXPECT_EQ(ErrorOf([&] { lines->Insert(bad); }), "Índice de lista fora do limite (" + std::to_string(bad) + ")");
    EXPECT_EQ(lines->Insert(children)->GetNodeName(), "line");
    EXPECT_EQ(root->GetChildNodes().Last()->GetLocalName(), "line");

    // The three loaded lines, one from Add and two from Insert.
    EXPECT_EQ(lines->GetCount(), 6);
    // Delete counts in items, unlike Insert. Item 0 is the line inserted at the front, so "01"
    // moves up to its place.
    lines->Delete(0);
    EXPECT_EQ(lines->Get_Item(0)->Get_code(), "01");
    // Remove returns the index the item had. Taking out "02" at 1 lets "03" move into that place.
    EXPECT_EQ(lines->Remove(lines->GetNode(1)), 1);
    EXPECT_EQ(lines->Get_Item(1)->Get_code(), "03");
    lines->Clear();
    EXPECT_EQ(lines->GetCount(), 0);
    EXPECT_EQ(document->GetXML().find("<line"), std::string::npos);
    // The emptied list is still the root's list object, not one that a new read replaces.
    EXPECT_EQ(root->Get_line().get(), lines.get());
}

TEST(XMLBinding, TextListsAndElementCollections)
{
    IXMLDocument document = Load(kOrder);
    auto root = order::GetOrder(document);
    auto tags = root->Get_line()->Get_Item(0)->Get_tag();
    ASSERT_EQ(tags->GetCount(), 2);
    EXPECT_EQ(tags->Get_Item(0), "a");
    // An empty tag element is an item with an empty text; it is counted and not skipped.
    EXPECT_EQ(tags->Get_Item(1), "");
    // Get_Item of a text list gives the string, whereas Add returns the new node.
    EXPECT_EQ(tags->Add("c")->GetText(), "c");
    EXPECT_EQ(tags->Get_Item(2), "c");

    auto steps = root->Get_steps();
    EXPECT_EQ(steps->Get_kind(), "k");
    // The <other/> between the two steps is not an item, so item 1 is already "two".
    ASSERT_EQ(steps->GetCount(), 2);
    EXPECT_EQ(steps->Get_Item(1), "two");
    // -1 appends, here after the line break that closed the element.
    steps->Insert(-1, "three");
    EXPECT_EQ(steps->Get_Item(2), "three");
    EXPECT_EQ(steps->GetChildNodes().Last()->GetText(), "three");
    EXPECT_EQ(order::TXMLSteps::Info.memberCount, 2u);
}

// An item is an element of the item tag in the list's namespace, under any prefix; a text item's namespace
// is not asked. The same before the first write (the read tree) and after it, and with a registration.
TEST(XMLBinding, ListItemsAreTheElementsOfTheirTagInTheirNamespace)
{
    // Three elements are called line, but the middle one is in another namespace and must not
    // count. The second tag is in a foreign namespace too and does count, as a text item.
    const char* const bytes = "<order xmlns=\"urn:test:order\" xmlns:o=\"urn:test:order\">"
                              "<line n=\"1\"><tag>a</tag><tag xmlns=\"urn:other\">b</tag></line>"
                              "<line xmlns=\"urn:other\" n=\"x\"/><o:line n=\"2\"/></order>";
    // Four runs: before or after a write, with or without a registered class. Each must count the
    // same items.
    for (const bool written : {false, true})
        for (const bool registered : {false, true}) {
            IXMLDocument document = Load(bytes);
            auto root = order::GetOrder(document);
            // The registration is for a tag that has nothing to do with the lines; its mere
            // presence must not change how items are matched.
            if (registered)
                root->RegisterChildNode("total", order::TXMLCustomer::Info);
            // Any write will do here; it moves the document off the read tree, so the same lookups
            // then run on the other one.
            if (written)
                root->Set_versao("4.00");
            auto lines = root->Get_line();
            ASSERT_EQ(lines->GetCount(), 2) << written << registered;
            EXPECT_EQ(lines->Get_Item(0)->Get_n(), "1");
            EXPECT_EQ(lines->Get_Item(1)->Get_n(), "2");
            auto tags = lines->Get_Item(0)->Get_tag();
            ASSERT_EQ(tags->GetCount(), 2) << written << registered;
            EXPECT_EQ(tags->Get_Item(1), "b");
        }
}

TEST(XMLBinding, CollectionWithoutItemTagRefusesAdd)
{
    IXMLDocument document = Load(kOrder);
    auto root = order::GetOrder(document);
    // The empty item tag leaves the collection without a name for new elements, so adding has to
    // fail rather than make a nameless one.
    IXMLNodeCollection bare = root->Get_customer()->CreateCollection(order::TXMLLineList::Info, "");
    EXPECT_EQ(ErrorOf([&] { bare->AddItem(-1); }), "A propriedade ItemTag não foi definida");
}

TEST(XMLBinding, ACollectionKeepsTheNamespaceItWasMadeWith)
{
    IXMLDocument document = Load("<order xmlns=\"urn:test:order\" xmlns:x=\"urn:test:other-namespace\">"
                                 "<x:tag>a</x:tag><tag>b</tag><x:tag>c</x:tag></order>");
    auto root = order::GetOrder(document);
    // The namespace is passed as a temporary string that is gone after this statement. The
    // collection needs its own copy, since the later count, insertion and GetItemNamespaceURI
    // still use it.
    IXMLNodeCollection other =
        root->CreateCollection(order::TXMLTagList::Info, "x:tag", std::string("urn:test:") + "other-namespace");
    // The unprefixed tag is in the order's namespace and not in the collection's, so two of the
    // three elements count.
    ASSERT_EQ(other->GetCount(), 2);
    EXPECT_EQ(other->GetNode(1)->GetText(), "c");
    EXPECT_EQ(other->AddItem(-1)->GetNamespaceURI(), "urn:test:other-namespace");
    EXPECT_EQ(other->GetItemNamespaceURI(), "urn:test:other-namespace");
    EXPECT_EQ(other->GetCount(), 3);
}

TEST(XMLBinding, MemberInItsOwnNamespaceBindsAndIsCreatedDeclaringIt)
{
    // The Signature of kOrder declares a namespace other than the root's, and the member is looked
    // up in that one.
    auto root = order::GetOrder(Load(kOrder));
    EXPECT_EQ(root->Get_Signature()->Get_SignatureValue(), "c2ln");

    IXMLDocument document = Load("<order xmlns=\"urn:test:order\"><number>1</number></order>");
    auto made = order::GetOrder(document)->Get_Signature();
    EXPECT_EQ(made->GetNamespaceURI(), kXMLDSigNamespace);
    EXPECT_EQ(made->Get_SignatureValue(), "");
    // Writing an empty text is a write: it inserts both elements, and the value is written as an
    // opening and a closing tag.
    made->Set_SignatureValue("");
    EXPECT_NE(document->GetXML().find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue></SignatureValue>"),
              std::string::npos);

    // Without doNamespaceDecl the element is inserted just the same, only with no declaration in
    // the text.
    IXMLDocument undeclared = Load("<order xmlns=\"urn:test:order\"/>", doNodeAutoCreate);
    order::GetOrder(undeclared)->Get_Signature()->Set_SignatureValue("s");
    EXPECT_NE(undeclared->GetXML().find("<Signature><SignatureValue>s"), std::string::npos);
}

TEST(XMLBinding, LookUpsThatDoNotCreate)
{
    IXMLDocument document = Load(kOrder);
    auto root = order::GetOrder(document);
    EXPECT_EQ(root->GetChildNodes().FindNode("absent"), nullptr);
    // Without a namespace, FindNode looks in that of the parent, where there is no Signature; the
    // lookup below names the namespace and finds it.
    EXPECT_EQ(root->GetChildNodes().FindNode("Signature"), nullptr);
    ASSERT_NE(root->GetChildNodes().FindNode("Signature", kXMLDSigNamespace), nullptr);
    EXPECT_EQ(root->GetChildNodes().FindNode("note")->GetText(), "between");
    EXPECT_EQ(root->GetAttributeNodes().FindNode("absent"), nullptr);
    EXPECT_FALSE(document->Modified());
    EXPECT_EQ(document->GetXML(), kOrder);
}

TEST(XMLBinding, CastsAndReadOnlyNodes)
{
    auto root = order::GetOrder(Load(kOrder));
    // note is a plain element with no typed class behind it, so casting it to one is an error.
    IXMLNode note = root->GetChildNodes().FindNode("note");
    EXPECT_EQ(ErrorOf([&] { Cast<order::TXMLCustomer>(note); }), "O documento XML não é do tipo esperado");
    // A null handle casts to null without an error, so the result of a FindNode that found nothing
    // can be passed on.
    EXPECT_EQ(Cast<order::TXMLCustomer>(IXMLNode()), nullptr);
    EXPECT_NE(Cast<order::TXMLCustomer>(root->GetChildNodes().FindNode("customer")), nullptr);
    // The mark covers the node's text and its attributes alike.
    note->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] { note->SetText("x"); }), "O nó é somente leitura");
    EXPECT_EQ(ErrorOf([&] { note->SetAttribute("a", "b"); }), "O nó é somente leitura");
}

TEST(XMLBinding, ARegistrationReplacesTheClassOfItsTag)
{
    auto root = order::GetOrder(Load(kOrder));
    EXPECT_EQ(root->Get_customer()->Get_name(), "Ana");
    // From here on customer elements under this root are made as TXMLLine, even though one was
    // already bound as a customer. The typed getter still expects TXMLCustomer and fails, while
    // the generic lookup yields the new class.
    root->RegisterChildNode("customer", order::TXMLLine::Info);
    EXPECT_EQ(ErrorOf([&] { root->Get_customer(); }), "O documento XML não é do tipo esperado");
    EXPECT_NE(Cast<order::TXMLLine>(root->GetChildNodes().FindNode("customer")), nullptr);
}

TEST(XMLBinding, RebindingMakesNewNodeObjectsOnTheSameElements)
{
    IXMLDocument document = Load(kOrder);
    auto first = order::GetOrder(document);
    auto again = order::GetOrder(document);
    // Binding again gives separate objects, but both stand on the same elements, so a name written
    // through one is read through the other.
    EXPECT_NE(first.get(), again.get());
    first->Get_customer()->Set_name("Bia");
    EXPECT_EQ(again->Get_customer()->Get_name(), "Bia");
}

TEST(XMLBinding, HandlesTakenBeforeAReloadStayUsableOnTheEarlierContent)
{
    IXMLDocument document = Load(kOrder);
    auto before = order::GetOrder(document);
    auto customer = before->Get_customer();
    // Replaces the content of the same document object. Handles taken before must keep the earlier
    // tree alive and go on reading it.
    document->LoadFromXML(
        "<order xmlns=\"urn:test:order\"><customer><name>Caio</name></customer></order>", "other.xml");
    EXPECT_EQ(customer->Get_name(), "Ana");
    EXPECT_EQ(order::GetOrder(document)->Get_customer()->Get_name(), "Caio");
    // A write through an old handle changes only the earlier content, absent members included.
    auto line = before->Get_line()->Get_Item(2);
    // The first write through an old handle must not fall on the new content: xCpl is inserted in
    // the earlier tree, and the reloaded document shows neither change.
    customer->Set_name("Bia");
    customer->Set_xCpl("fundos");
    line->Set_code("04");
    EXPECT_EQ(customer->Get_name(), "Bia");
    EXPECT_EQ(customer->Get_xCpl(), "fundos");
    EXPECT_EQ(before->Get_line()->Get_Item(2)->Get_code(), "04");
    EXPECT_EQ(order::GetOrder(document)->Get_customer()->Get_name(), "Caio");
    EXPECT_EQ(document->GetXML().find("Bia"), std::string::npos);
}

// What a node shows through the generic API, every node below it taken as a handle on the way.
std::string Describe(const IXMLNode& node, std::vector<IXMLNode>& handles)
{
    // Handles are collected in document order: the node itself, then its attributes, then each
    // child with what is below it. Two runs over equal trees therefore give lists that can be
    // compared index by index.
    handles.push_back(node);
    std::string shown = node->GetNodeName() + "{" + node->GetNamespaceURI() + "}" +
                        std::to_string(static_cast<int>(node->GetNodeType()));
    // GetText throws for an element without a single text. The append has not happened by then, so
    // the message is added after "!" and becomes part of the comparison.
    const std::string text = ErrorOf([&] { shown += "=" + node->GetText(); });
    shown += text.empty() ? "" : "!" + text;
    TXMLNodeList attributes = node->GetAttributeNodes();
    // Attributes are walked for elements only; the type is tested first, so for other nodes the
    // count is not even asked.
    for (int i = 0; node->GetNodeType() == TNodeType::ntElement && i < attributes.GetCount(); ++i) {
        IXMLNode attribute = attributes.GetNode(i);
        handles.push_back(attribute);
        shown += " @" + attribute->GetNodeName() + "{" + attribute->GetNamespaceURI() + "}=" + attribute->GetText();
    }
    TXMLNodeList children = node->GetChildNodes();
    shown += " [";
    // Children go in brackets, each ended by ";". An element a with the text x, in the namespace
    // u, shows as "a{u}0=x [...;]", where 0 is its node type.
    for (int i = 0; i < children.GetCount(); ++i)
        shown += Describe(children.GetNode(i), handles) + ";";
    return shown + "]";
}

TEST(XMLBinding, NodesReadBeforeTheFirstWriteReadTheSameAfterIt)
{
    // One sample of each kind the two trees might read differently: entities and character
    // references, a Latin-1 byte, neighbouring CDATA sections, text mixed with elements, a
    // comment, a processing instruction, an emptied default namespace and a tab in an attribute.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- antes -->\n"
        "<p:order xmlns:p=\"urn:test:order\" xmlns=\"urn:default\" p:versao=\"4&amp;0\" xml:lang=\"pt\">\n"
        "  <a>A &lt;&#233;&gt; \xe9</a><b><![CDATA[<cru>]]><![CDATA[ e mais]]></b>\n"
        "  <c>texto<d/>cauda</c><e><!-- nota --></e><?alvo dados?><f/>\n"
        "  <g xmlns=\"\" h=\"  espa\xe7os\tx \"><p:i>1</p:i></g>\n"
        "</p:order>\n<?depois?>\n";
    IXMLDocument document = Load(text);
    std::vector<IXMLNode> handles;
    const std::string read = Describe(document->DocumentElement(), handles);
    std::vector<std::string> each;
    // Each handle is also described on its own, so that after the write it can be checked apart
    // from the walk from the root.
    for (const IXMLNode& handle : handles) {
        std::vector<IXMLNode> below;
        each.push_back(Describe(handle, below));
    }
    // The reference &#233; and the raw byte \xe9 are the same letter and both come out as the
    // UTF-8 bytes C3 A9.
    EXPECT_NE(read.find("a{urn:default}0=A <\xc3\xa9> \xc3\xa9"), std::string::npos) << read;
    EXPECT_NE(read.find("@p:versao{urn:test:order}=4&0 @xml:lang{http://www.w3.org/XML/1998/namespace}=pt"),
              std::string::npos) << read;
    // Two neighbouring CDATA sections read as one text.
    EXPECT_NE(read.find("b{urn:default}0=<cru> e mais"), std::string::npos) << read;
    // The tab in the value reads as a space, as XML prescribes for attribute values, while the
    // leading spaces stay.
    EXPECT_NE(read.find("@h{}=  espa\xc3\xa7os x "), std::string::npos) << read;

    // The first write moves every node object onto the libxml2 tree: each handle reads what it read.
    auto a = document->DocumentElement()->GetChildNodes().FindNode("a", "urn:default");
    ASSERT_TRUE(a);
    // Puts back the same text: the content does not change, but the call counts as a write and so
    // forces the move.
    a->SetText(a->GetText());
    EXPECT_TRUE(document->Modified());
    std::vector<IXMLNode> after;
    EXPECT_EQ(Describe(document->DocumentElement(), after), read);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        std::vector<IXMLNode> below;
        EXPECT_EQ(Describe(handles[i], below), each[i]) << i;
        // Walking the tree again must yield the same objects and not new ones beside the handles
        // still held.
        EXPECT_EQ(handles[i].get(), after[i].get()) << i;
    }
    // The first handle is the root, since Describe stores a node before what is below it. Writes
    // through it and through a deeply nested handle must both show in the output.
    handles[0]->SetAttribute("novo", "1");
    const auto i = std::find_if(handles.begin(), handles.end(), [](const IXMLNode& n) { return n->GetNodeName() == "p:i"; });
    ASSERT_NE(i, handles.end());
    (*i)->SetText("2");
    EXPECT_NE(document->GetXML().find("xml:lang=\"pt\" novo=\"1\""), std::string::npos);
    EXPECT_NE(document->GetXML().find("<p:i>2</p:i>"), std::string::npos);
}

// The parsed tree keeps a short text inside its node, where an element keeps its attributes.
TEST(XMLBinding, OnlyElementsHaveAttributesBeforeAndAfterTheFirstWrite)
{
    // Long enough to make one text node far longer than the line breaks around it, so both a short
    // and a long text are asked for attributes.
    const std::string longText(40, 'x');
    for (const bool written : {false, true}) {
        IXMLDocument document = Load("<order xmlns=\"urn:test:order\">\n  <line n=\"1\" m=\"2\"/>curto" + longText +
                                     "<!--c--><![CDATA[d]]><?pi e?>\n</order>");
        IXMLNode root = document->DocumentElement();
        if (written)
            root->SetAttribute("versao", "4.00");
        TXMLNodeList children = root->GetChildNodes();
        // A line break, the line element, the long text, the comment, the CDATA section, the
        // processing instruction and the last line break.
        ASSERT_EQ(children.GetCount(), 7) << written;
        for (int i = 0; i < children.GetCount(); ++i) {
            IXMLNode child = children.GetNode(i);
            const bool element = child->GetNodeType() == TNodeType::ntElement;
            // Only the line element has attributes, n and m. Asking any other kind must give 0,
            // null, false and "", and must not take text bytes for attributes.
            EXPECT_EQ(child->GetAttributeNodes().GetCount(), element ? 2 : 0) << written << i;
            EXPECT_EQ(child->GetAttributeNodes().FindNode("n") != nullptr, element) << written << i;
            EXPECT_EQ(child->HasAttribute("n"), element) << written << i;
            EXPECT_EQ(child->GetAttribute("n"), element ? "1" : "") << written << i;
        }
    }
}

TEST(XMLBinding, IndentationPutsNewElementsOnTheirOwnLines)
{
    IXMLDocument document = Load("<order xmlns=\"urn:test:order\">\n  <number>1</number>\n</order>",
                                 doNodeAutoCreate | doNamespaceDecl | doNodeAutoIndent);
    order::GetOrder(document)->Get_customer()->Set_name("a");
    // The result is loaded again, so the check is on what the text says and not on the nodes still
    // in memory.
    IXMLDocument reread = Load(document->GetXML());
    auto root = order::GetOrder(reread);
    EXPECT_EQ(root->Get_customer()->Get_name(), "a");
    // The line break before the closing tag must still come last, with the new element in front of
    // it.
    EXPECT_EQ(root->GetChildNodes().Last()->GetNodeType(), TNodeType::ntText);
    EXPECT_NE(document->GetXML().find("\n  <customer>"), std::string::npos);
}

// Writes test files to the system's temporary directory and removes them after each test, also
// when an assertion ended it early.
class XMLFile : public ::testing::Test {
protected:
    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // its statement, so the file is complete when the path is returned.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (std::filesystem::temp_directory_path() / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        paths_.push_back(path);
        return path;
    }
    void TearDown() override
    {
        for (const auto& path : paths_)
            std::remove(path.c_str());
    }
    // Kept in the order of writing, which lets a test pick the file of a certain case by its
    // index.
    std::vector<std::string> paths_;
};

TEST_F(XMLFile, MalformedTruncatedOrDtdDocumentsAreErrorsNamingTheFile)
{
    const std::string text = kOrder;
    // A text cut in half, an empty file, crossed tags, and two with a DTD: one that defines an
    // entity and one that names an external file.
    const std::string cases[] = {
        text.substr(0, text.size() / 2),
        "",
        "<order><a></b></order>",
        "<!DOCTYPE order [<!ENTITY x \"xxxxxxxx\">]><order>&x;</order>",
        "<!DOCTYPE order SYSTEM \"http://127.0.0.1:9/order.dtd\"><order/>",
    };
    int i = 0;
    for (const auto& bytes : cases) {
        const std::string path = Write("talvo_xml_bad_" + std::to_string(i++) + ".xml", bytes);
        IXMLDocument document = TXMLDocument::Create();
        const std::string error = ErrorOf([&] { document->LoadFromFile(path); });
        // The message must quote the path, so the user learns which file is at fault. The document
        // stays inactive after the failure.
        EXPECT_NE(error.find("\"" + path + "\""), std::string::npos) << error;
        EXPECT_FALSE(document->Active());
    }
    IXMLDocument document = TXMLDocument::Create();
    // The fourth file is the one with the entity; its error must say that DTDs are not accepted
    // and not merely that the parse failed.
    EXPECT_NE(ErrorOf([&] { document->LoadFromFile(paths_[3]); }).find("declarações de tipo de documento (DTD) não são aceitas"),
              std::string::npos);
    EXPECT_EQ(ErrorOf([&] { document->LoadFromFile("/nonexistent/nfe.xml"); }),
              "Não foi possível abrir o arquivo XML \"/nonexistent/nfe.xml\"");
}

TEST_F(XMLFile, LargeFileIsRefusedBeforeItIsRead)
{
    const std::string path = Write("talvo_xml_large.xml", "");
    // Sets the length to 100 MB without writing that much, well past the 32 MB bound named in the
    // message.
    std::filesystem::resize_file(path, 100u * 1024u * 1024u);
    IXMLDocument document = TXMLDocument::Create();
    EXPECT_EQ(ErrorOf([&] { document->LoadFromFile(path); }), "O arquivo XML \"" + path + "\" tem mais de 32 MB e não é lido");
}

std::string Repeat(const std::string& text, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Builds distinct names, since XML forbids repeating an attribute: 2 gives " a0='1' a1='1'", with
// the leading space the tag needs.
std::string Attributes(std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += " a" + std::to_string(i) + "='1'";
    return out;
}

TEST(XMLBounds, EachBoundIsRefusedBeforeTheParserWithItsLine)
{
    struct Case { std::string bytes; std::string error; };
    const Case cases[] = {
        {"<order" + Attributes(100000) + "/>",
         "O arquivo XML \"order.xml\" não é lido: um elemento tem mais de 64 atributos (linha 1)"},
        {"<order>\n<!-- \"a\" -->\n<line" + Attributes(65) + ">x</line></order>",
         "O arquivo XML \"order.xml\" não é lido: um elemento tem mais de 64 atributos (linha 3)"},
        {Repeat("<a>", 100000) + Repeat("</a>", 100000),
         "O arquivo XML \"order.xml\" não é lido: os elementos se aninham em mais de 256 níveis (linha 1)"},
        {std::string(kMaxXMLBytes + 1, ' '), "O arquivo XML \"order.xml\" tem mais de 32 MB e não é lido"},
    };
    for (const auto& c : cases) {
        IXMLDocument document = TXMLDocument::Create();
        EXPECT_EQ(ErrorOf([&] { document->LoadFromXML(c.bytes, "order.xml"); }), c.error) << c.bytes.substr(0, 40);
        EXPECT_FALSE(document->Active());
    }
}

TEST(XMLBounds, DocumentsAtTheBoundsAndMarkupThatOnlyLooksLikeTagsAreRead)
{
    // Exactly at the bounds: 64 attributes, and 255 levels of a with b as the 256th. Three b side
    // by side do not add up to more levels. In the last case 300 look-alikes of each kind would
    // pass the bound of 256 if they were counted as open elements.
    const std::string cases[] = {
        "<order" + Attributes(64) + "/>",
        Repeat("<a>", 255) + Repeat("<b/>", 3) + Repeat("</a>", 255),
        // Quotes in text, comments, CDATA and values, and '>' inside a value, open no attribute and no level.
        "<order n=\"a>b\" m='\"'>\"x\" '" + Repeat("<!-- <a x='1'> -->", 300) +
            Repeat("<![CDATA[<a '1' \"2\">]]>", 300) + Repeat("<?pi \"x\" <a>?>", 300) + "</order>",
    };
    for (const auto& bytes : cases) {
        IXMLDocument document = TXMLDocument::Create();
        EXPECT_EQ(ErrorOf([&] { document->LoadFromXML(bytes, "order.xml"); }), "") << bytes.substr(0, 40);
        EXPECT_TRUE(document->Active());
    }
}

// The markup is scanned some bytes at a time: a bound holds at every position of the text.
TEST(XMLBounds, BoundsHoldWhereverTheMarkupFallsInTheBytes)
{
    // Three attributes whose values hold '>' and both kinds of quote. With 61 more they make 64,
    // which is read; with 62 they make 65, which is refused.
    const std::string values = " n=\"a>b\" m='\"' o=\"'\"";
    // Moves the markup on by 0 to 16 bytes, so each mark falls at every offset of a 16-byte step.
    // The spaces go between the tags too, which shifts the later ones further.
    for (std::size_t shift = 0; shift < 17; ++shift) {
        const std::string lead(shift, ' ');
        struct Case { std::string bytes; std::string error; };
        const Case cases[] = {
            {lead + "<order>" + lead + "<line" + values + Attributes(61) + "/>" + lead + "</order>", ""},
            {lead + "<order>" + lead + "<line" + values + Attributes(62) + "/>" + lead + "</order>",
             "O arquivo XML \"order.xml\" não é lido: um elemento tem mais de 64 atributos (linha 1)"},
            {lead + Repeat("<a>" + lead, 256) + Repeat("</a>" + lead, 256), ""},
            {lead + Repeat("<a>" + lead, 257) + Repeat("</a>" + lead, 257),
             "O arquivo XML \"order.xml\" não é lido: os elementos se aninham em mais de 256 níveis (linha 1)"},
        };
        for (const auto& c : cases) {
            IXMLDocument document = TXMLDocument::Create();
            EXPECT_EQ(ErrorOf([&] { document->LoadFromXML(c.bytes, "order.xml"); }), c.error) << shift << c.bytes.substr(0, 60);
        }
    }
}

TEST(XMLBounds, FiscalFixturesAndAnInvoiceOf990ItemsAreRead)
{
    for (const char* name : {"nfe200_fixture.xml", "cte104_fixture.xml", "cte200_fixture.xml"}) {
        IXMLDocument document = TXMLDocument::Create();
        // These are whole documents read from the source tree; the bounds must not turn real ones
        // away.
        EXPECT_EQ(ErrorOf([&] { document->LoadFromFile(talvo::test::SourcePath("tests/fiscal_xml/") + name); }), "")
            << name;
    }
    std::ifstream in(talvo::test::SourcePath("tests/fiscal_xml/nfe200_fixture.xml"), std::ios::binary);
    const std::string invoice((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto first = invoice.find("<det ");
    // The 6 is the length of "</det>", so the position is just past the last item.
    const auto last = invoice.rfind("</det>") + 6;
    ASSERT_NE(first, std::string::npos);
    // The first item with both its tags. If it began at 100 and its closing tag at 400, the length
    // would be 400 + 6 - 100 = 306.
    const std::string item = invoice.substr(first, invoice.find("</det>", first) + 6 - first);
    // Keeps the head and the tail of the invoice and puts 990 copies of the first item in place of
    // its own items.
    const std::string large = invoice.substr(0, first) + Repeat(item, 990) + invoice.substr(last);
    IXMLDocument document = TXMLDocument::Create();
    EXPECT_EQ(ErrorOf([&] { document->LoadFromXML(large, "nfe990.xml"); }), "");
    EXPECT_TRUE(document->Active());
}

TEST_F(XMLFile, DeclaredEncodingIsHonouredAndTheBytesKept)
{
    const std::string bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                              "<order xmlns=\"urn:test:order\"><customer><name>Jo\xe3o</name></customer></order>";
    const std::string path = Write("talvo_xml_latin1.xml", bytes);
    IXMLDocument document = TXMLDocument::Create();
    document->LoadFromFile(path);
    // The file holds the letter as the single byte E3; the getter gives it in UTF-8 as C3 A3.
    // OriginalXML still returns the undecoded bytes.
    EXPECT_EQ(order::GetOrder(document)->Get_customer()->Get_name(), "Jo\xc3\xa3o");
    EXPECT_EQ(document->OriginalXML(), bytes);
    EXPECT_EQ(document->FileName(), path);
}

// The bytes are decoded, whatever their encoding, by the read and again by the tree a write builds.
TEST(XMLBinding, EncodingsAreDecodedBeforeAndAfterTheFirstWrite)
{
    const std::string text = "<order xmlns=\"urn:test:order\"><customer><name>Jo\xc3\xa3o</name></customer></order>";
    // Builds the document in UTF-16 by hand, starting with the byte order mark: FF FE for
    // little-endian, FE FF for big-endian.
    const auto utf16 = [&](bool little) {
        std::string bytes = little ? "\xff\xfe" : "\xfe\xff";
        for (const char c : "<?xml version=\"1.0\" encoding=\"UTF-16\"?><order xmlns=\"urn:test:order\"><customer><name>Jo") {
            // The loop runs over a string literal and so also meets its closing zero, which must
            // not get into the text. ASCII letters become two bytes with the zero after or before,
            // as the byte order asks.
            if (c)
                bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
        }
        // The letter ã is U+00E3, one 16-bit unit. The explicit length of 2 is needed because a
        // zero byte would otherwise end the string.
        bytes += little ? std::string("\xe3\0", 2) : std::string("\0\xe3", 2);
        for (const char c : "o</name></customer></order>") {
            if (c)
                bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
        }
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with its mark", "\xef\xbb\xbf" + text},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><order xmlns=\"urn:test:order\"><customer>"
                       "<name>Jo\xe3o</name></customer></order>"},
        {"UTF-16LE", utf16(true)},
        {"UTF-16BE", utf16(false)},
    };
    for (const auto& c : cases) {
        IXMLDocument document = TXMLDocument::Create();
        document->LoadFromXML(c.bytes);
        auto root = order::GetOrder(document);
        EXPECT_EQ(root->Get_customer()->Get_name(), "Jo\xc3\xa3o") << c.what;
        // The write makes the document build its second tree from the same bytes, so the name is
        // read again to see that it was decoded alike.
        root->Set_number("7");
        EXPECT_EQ(root->Get_customer()->Get_name(), "Jo\xc3\xa3o") << c.what;
        EXPECT_EQ(root->Get_number(), "7") << c.what;
        // The original bytes stay as loaded, byte order mark included, even after the write.
        EXPECT_EQ(document->OriginalXML(), c.bytes) << c.what;
    }
}

}
