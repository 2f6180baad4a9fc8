/*
 * Tests the procCTe_v104 binding against a fixture file and small inline documents. Text is loaded
 * into a document, GetcteProc binds its root, and typed getters walk down from there; reads of
 * elements the document lacks are expected to give empty text or a list of count zero. Other tests
 * write through the binding, insert into a list, and bind one document with procCTe_v104 and
 * procCTe_v200 in turn. The last two compare the static class tables of both units, without a
 * document for nearly all of it, so a change to a layout's table has to be matched by the figures
 * here.
 */
#include "fiscal_xml/procCTe_v104.h"
#include "platform/os/TextFile.h"
#include "tests/support/TestPaths.h"
#include "fiscal_xml/procCTe_v200.h"

#include "FixtureSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace {

using namespace fiscal_xml_test;
using namespace procCTe_v104;
using platform::xml::IXMLDocument;
using platform::xml::IXMLNode;

std::string Fixture()
{
    return talvo::test::SourcePath("tests/fiscal_xml") + "/cte104_fixture.xml";
}

// Parses the file anew on each call, so a test that rebinds or changes its document leaves the
// others untouched.
IXMLDocument LoadFixture()
{
    IXMLDocument document = NewReaderDocument();
    document->LoadFromFile(Fixture());
    return document;
}

// Takes the XML itself, not a path, for cases the fixture does not hold or holds in another form.
IXMLDocument FromText(const std::string& xml)
{
    IXMLDocument document = NewReaderDocument();
    document->LoadFromXML(xml);
    return document;
}

TEST(CTe104, SupplierImportReadsEveryFieldItUses)
{
    // The document handle is a temporary and is gone after this statement, so the reads that
    // follow rely on the nodes alone to keep alive what they need.
    IXMLCteProc cteProc = GetcteProc(LoadFixture());
    IXMLInfCte infCte = cteProc->Get_CTe()->Get_infCte();
    IXMLIde ide = infCte->Get_ide();
    IXMLRem rem = infCte->Get_rem();
    IXMLICMS90 icms90 = infCte->Get_imp()->Get_ICMS()->Get_ICMS90();
    // Each getter is wrapped in a lambda, so it runs inside ExpectReads and not while the table is
    // being built. The tax group holds ICMS90 here, so its siblings ICMS00 and ICMS60 must read an
    // empty CST instead of failing. List indexes start at zero: Get_Item(1) of Comp is the second
    // component, SEC/CAT.
    ExpectReads({
        {[&] { return cteProc->Get_versao(); }, "1.04"},
        {[&] { return infCte->Get_Id(); }, "CTe31110899999999000191570020000012341000012349"},
        {[&] { return ide->Get_serie(); }, "2"},
        {[&] { return ide->Get_nCT(); }, "001234"},
        {[&] { return ide->Get_dhEmi(); }, "2011-08-05T14:20:00"},
        {[&] { return ide->Get_CFOP(); }, "6352"},
        {[&] { return ide->Get_cMunFim(); }, "0100205"},
        {[&] { return ide->Get_toma03()->Get_toma(); }, "1"},
        {[&] { return infCte->Get_emit()->Get_CNPJ(); }, "99999999000191"},
        {[&] { return infCte->Get_exped()->Get_CNPJ(); }, "22333444000155"},
        {[&] { return infCte->Get_dest()->Get_CNPJ(); }, "04555666000177"},
        {[&] { return infCte->Get_dest()->Get_locEnt()->Get_CPF(); }, "12345678909"},
        {[&] { return rem->Get_xFant(); }, "Frigo"},
        {[&] { return infCte->Get_vPrest()->Get_vTPrest(); }, "2350.00"},
        {[&] { return infCte->Get_vPrest()->Get_Comp()->Get_Item(1)->Get_xNome(); }, "SEC/CAT"},
        {[&] { return infCte->Get_imp()->Get_ICMS()->Get_ICMS00()->Get_CST(); }, ""},
        {[&] { return infCte->Get_imp()->Get_ICMS()->Get_ICMS60()->Get_CST(); }, ""},
        {[&] { return icms90->Get_CST(); }, "90"},
        {[&] { return icms90->Get_pRedBC(); }, "20.00"},
        {[&] { return icms90->Get_vICMS(); }, "225.60"},
        {[&] { return icms90->Get_vCred(); }, "0.00"},
    });

    // The sender's notes: two paper notes (the second with its pick-up place) and one NF-e.
    IXMLInfNFList infNF = rem->Get_infNF();
    // ASSERT leaves the test on a wrong count, so the reads of items 0 and 1 below never run past
    // the end of the list.
    ASSERT_EQ(infNF->GetCount(), 2);
    EXPECT_EQ(infNF->Get_Item(0)->Get_nDoc(), "000451");
    EXPECT_EQ(infNF->Get_Item(1)->Get_vNF(), "8300.50");
    EXPECT_EQ(infNF->Get_Item(1)->Get_locRet()->Get_xNome(), "Filial Coleta");
    ASSERT_EQ(rem->Get_infNFe()->GetCount(), 1);
    EXPECT_EQ(rem->Get_infNFe()->Get_Item(0)->Get_chave(), "31110811222333000181550010000004531000004538");
    // A list whose element does not occur is still an object that can be asked for its count,
    // which is zero.
    EXPECT_EQ(rem->Get_infOutros()->GetCount(), 0);
    // Asking for the same list a second time must give an equal handle, not a second list over the
    // same notes.
    EXPECT_EQ(rem->Get_infNF(), infNF);

    // Billing: the import walks from fat through its siblings.
    IXMLCobr cobr = infCte->Get_infCTeNorm()->Get_cobr();
    EXPECT_EQ(cobr->Get_fat()->Get_vOrig(), "2350.00");
    ASSERT_EQ(cobr->Get_dup()->GetCount(), 2);
    EXPECT_EQ(cobr->Get_dup()->Get_Item(1)->Get_dVenc(), "2011-10-05");
    std::vector<std::string> titles;
    // The walk uses plain nodes, not the typed lists, so it shows the order in the document: dup
    // elements are direct siblings of fat, with no wrapper around them. The type check passes over
    // siblings that are not elements, such as the white space between tags.
    for (IXMLNode node = cobr->GetChildNodes().FindNode("fat"); node; node = node->NextSibling())
        if (node->GetNodeType() == platform::xml::TNodeType::ntElement)
            titles.push_back(node->GetNodeName());
    // One fat followed by two dup agrees with the count of 2 read through the typed list above.
    EXPECT_EQ(titles, (std::vector<std::string>{"fat", "dup", "dup"}));
}

TEST(CTe104, ContainersAndPriorDocumentsInDocumentOrder)
{
    IXMLInfCTeNorm norm = GetcteProc(LoadFixture())->Get_CTe()->Get_infCte()->Get_infCTeNorm();
    IXMLContQt cont = norm->Get_contQt()->Get_Item(0);
    EXPECT_EQ(cont->Get_nCont(), "CONT-77");
    // lacContQt is a list inside an item of another list; its count of 2 belongs to the first
    // container alone.
    ASSERT_EQ(cont->Get_lacContQt()->GetCount(), 2);
    EXPECT_EQ(cont->Get_lacContQt()->Get_Item(1)->Get_nLacre(), "L-2");
    EXPECT_EQ(cont->Get_dPrev(), "2011-08-09");
    EXPECT_EQ(norm->Get_infModal()->Get_versaoModal(), "1.04");
    EXPECT_EQ(norm->Get_seg()->GetCount(), 0);

    // docAnt is itself the collection: its items are taken with Get_emiDocAnt(i) on the node,
    // while the levels below it are separate list objects read with Get_Item.
    IXMLDocAnt docAnt = norm->Get_docAnt();
    ASSERT_EQ(docAnt->GetCount(), 2);
    EXPECT_EQ(docAnt->Get_emiDocAnt(0)->Get_xNome(), "Anterior Um");
    EXPECT_EQ(docAnt->Get_emiDocAnt(1)->Get_xNome(), "Anterior Dois");
    // The first issuer's prior document is electronic and is found by its key; the second
    // issuer's, read below, is a paper one found by its number. Both branches hang from the same
    // idDocAnt type.
    EXPECT_EQ(docAnt->Get_emiDocAnt(0)->Get_idDocAnt()->Get_Item(0)->Get_idDocAntEle()->Get_Item(0)->Get_chave(),
              "31110833444555000102570010000000111000000110");
    EXPECT_EQ(docAnt->Get_emiDocAnt(1)->Get_idDocAnt()->Get_Item(0)->Get_idDocAntPap()->Get_Item(0)->Get_nDoc(), "12");
    // This issuer is identified by CPF, so the CNPJ beside it is absent and must read as empty
    // text.
    EXPECT_EQ(docAnt->Get_emiDocAnt(1)->Get_CNPJ(), "");
    EXPECT_EQ(docAnt->Get_emiDocAnt(1)->Get_CPF(), "98765432100");
}

TEST(CTe104, ImportCopiesTheToma3CodeIntoToma03)
{
    IXMLDocument document = FromText("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"1.04\"><CTe>"
                                      "<infCte><ide><nCT>1</nCT><toma3><toma>2</toma></toma3></ide></infCte>"
                                      "</CTe></cteProc>");
    IXMLIde ide = GetcteProc(document)->Get_CTe()->Get_infCte()->Get_ide();
    // The document spells the element toma3 while the bound member is toma03, so the value has to
    // be fetched by a generic search among the child nodes.
    IXMLNode toma3 = ide->GetChildNodes().FindNode("toma3");
    ASSERT_TRUE(toma3);
    // Shows that the getter does not take toma3 for toma03: before the copy the bound member is
    // empty although the document already holds the code 2.
    EXPECT_EQ(ide->Get_toma03()->Get_toma(), "");
    // Writing through a member that was absent has to put a toma03 element into the document;
    // setting the text on a detached object would not satisfy the search in the output below.
    ide->Get_toma03()->Set_toma(toma3->GetChildValue("toma"));
    EXPECT_EQ(ide->Get_toma03()->Get_toma(), "2");
    // The exact tag, with no prefix or xmlns, shows that the new element shares its parent's
    // default namespace, and the line break after it that its child is written on a line of its
    // own. The whole text is printed on failure.
    EXPECT_NE(document->GetXML().find("<toma03>\n"), std::string::npos) << document->GetXML();
}

TEST(CTe104, ComplementaryCTeHasItsOwnValueAndTaxBlocks)
{
    IXMLDocument document = FromText(
        "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"1.04\"><CTe><infCte><infCteComp>"
        "<chave>31110899999999000191570020000012341000012349</chave>"
        "<vPresComp><vTPrest>30.00</vTPrest>"
        "<compComp><xNome>A</xNome><vComp>10.00</vComp></compComp>"
        "<compComp><xNome>B</xNome><vComp>15.00</vComp></compComp>"
        "<compComp><xNome>C</xNome><vComp>5.00</vComp></compComp></vPresComp>"
        "<impComp><ICMSComp><ICMS60><CST>60</CST><vCred>1.20</vCred></ICMS60></ICMSComp>"
        "<vTotTrib>3.60</vTotTrib></impComp>"
        "</infCteComp></infCte></CTe></cteProc>");
    IXMLInfCteComp comp = GetcteProc(document)->Get_CTe()->Get_infCte()->Get_infCteComp();
    EXPECT_EQ(comp->Get_chave(), "31110899999999000191570020000012341000012349");
    IXMLVPresComp vPresComp = comp->Get_vPresComp();
    EXPECT_EQ(vPresComp->Get_vTPrest(), "30.00");
    IXMLCompCompList compComp = vPresComp->Get_compComp();
    ASSERT_EQ(compComp->GetCount(), 3);
    EXPECT_EQ(compComp->Get_Item(2)->Get_xNome(), "C");
    // Index 0 places the new element ahead of the existing ones, so A moves from index 0 to 1 and
    // the count goes from 3 to 4.
    IXMLCompComp first = compComp->Insert(0);
    first->Set_xNome("Z");
    EXPECT_EQ(compComp->Get_Item(0)->Get_xNome(), "Z");
    EXPECT_EQ(compComp->Get_Item(1)->Get_xNome(), "A");
    // The insertion goes to the very front of the parent's children, ahead of vTPrest as well, not
    // merely ahead of the first compComp.
    EXPECT_EQ(vPresComp->GetChildNodes().First(), first);
    EXPECT_EQ(vPresComp->Get_compComp()->GetCount(), 4);

    IXMLImpComp impComp = comp->Get_impComp();
    IXMLICMS60 icms60 = impComp->Get_ICMSComp()->Get_ICMS60();
    // Each class has one static Info, so comparing its address tells which class the node was
    // bound with.
    EXPECT_EQ(icms60->GetClassInfo(), &TXMLICMS60::Info);
    EXPECT_EQ(icms60->Get_CST(), "60");
    EXPECT_EQ(icms60->Get_vCred(), "1.20");
    EXPECT_EQ(impComp->Get_vTotTrib(), "3.60");
    // infCteAnu is absent here, yet the chain goes on through it and ends in empty text, so
    // callers need no check at each level.
    EXPECT_EQ(GetcteProc(document)->Get_CTe()->Get_infCte()->Get_infCteAnu()->Get_chCte(), "");
}

// The signature is bound in the CT-e namespace, where the document's parent stands.
TEST(CTe104, SignatureIsBoundInTheNamespaceOfItsParent)
{
    std::string text = platform::os::ReadTextFile(Fixture(), platform::os::TextEncoding::Utf8);
    const std::string dsig = "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">";
    const std::size_t at = text.find(dsig);
    // Without a match, replace would be given npos as its position and throw; the assertion stops
    // first with a clearer failure.
    ASSERT_NE(at, std::string::npos);
    // The replacement works on a copy, since the unchanged text is loaded again further down. With
    // its xmlns removed, Signature inherits the CT-e default namespace of its parent and so
    // matches the bound member.
    IXMLCteProc cteProc = GetcteProc(FromText(std::string(text).replace(at, dsig.size(), "<Signature>")));
    IXMLSignatureType signature = cteProc->Get_CTe()->Get_Signature();
    // The value is read with GetText because SignatureValue is bound as a node of its own, which
    // carries an Id attribute beside its text.
    EXPECT_EQ(signature->Get_SignatureValue()->GetText(), "YW50aWdh");
    EXPECT_EQ(signature->Get_SignatureValue()->Get_Id(), "");
    EXPECT_EQ(signature->Get_SignedInfo()->Get_Reference()->Get_DigestValue(), "b2xk");
    EXPECT_EQ(cteProc->Get_protCTe()->Get_infProt()->Get_nProt(), "131110000054321");
    EXPECT_EQ(cteProc->Get_protCTe()->Get_infProt()->Get_chCTe(), "31110899999999000191570020000012341000012349");
    // A protocol without a signature of its own gets an empty one in the CT-e namespace.
    EXPECT_EQ(cteProc->Get_protCTe()->Get_Signature()->GetNamespaceURI(), TargetNamespace);

    // A signature of the XML-signature namespace is not the member: the read gives an empty one.
    IXMLDocument document = FromText(text);
    IXMLSignatureType made = GetcteProc(document)->Get_CTe()->Get_Signature();
    EXPECT_EQ(made->GetNamespaceURI(), TargetNamespace);
    // The fixture does hold a signature value, so empty text here proves that the element in the
    // other namespace was not picked up.
    EXPECT_EQ(made->Get_SignatureValue()->GetText(), "");
}

TEST(CTe104, RebindingWithTheOtherUnitMakesItsNodesAnew)
{
    IXMLDocument document = LoadFixture();
    // This node and the list below are kept in variables across the rebinding, so that their state
    // can be checked afterwards.
    IXMLInfCte old = GetcteProc(document)->Get_CTe()->Get_infCte();
    IXMLInfNFList oldNotes = old->Get_rem()->Get_infNF();
    ASSERT_EQ(oldNotes->GetCount(), 2);

    // Binds the very same document, not a copy, with the other unit's classes; the nodes below the
    // root must follow the new binding too.
    procCTe_v200::IXMLInfCte now = procCTe_v200::GetcteProc(document)->Get_CTe()->Get_infCte();
    EXPECT_EQ(now->GetClassInfo(), &procCTe_v200::TXMLInfCte::Info);
    EXPECT_EQ(now->Get_rem()->GetClassInfo(), &procCTe_v200::TXMLRem::Info);
    EXPECT_EQ(now->Get_ide()->Get_nCT(), "001234");
    EXPECT_EQ(now->Get_autXML()->Get_CNPJ(), "");
    // The old node is still held, so its address cannot have been reused and the comparison means
    // something. The casts to void* are needed because the two units' types are unrelated.
    EXPECT_NE(static_cast<void*>(now.get()), static_cast<void*>(old.get()));

    // Objects of the earlier binding are no longer the document's, yet stay safe to use.
    EXPECT_EQ(old->Get_Id(), "CTe31110899999999000191570020000012341000012349");
    // The list made before the rebinding still reaches its items: index 1 is the second note.
    EXPECT_EQ(oldNotes->Get_Item(1)->Get_nDoc(), "000452");
    EXPECT_EQ(old->Get_rem()->GetClassInfo(), &TXMLRem::Info);

    // Binding back with 1.04 gives 1.04 classes again.
    IXMLInfCte again = GetcteProc(document)->Get_CTe()->Get_infCte();
    EXPECT_EQ(again->GetClassInfo(), &TXMLInfCte::Info);
    EXPECT_EQ(again->Get_rem()->Get_infNF()->GetCount(), 2);
}

// The tables of one class name in the two units; the pointers refer to static objects and own
// nothing.
struct Pair {
    const platform::xml::ClassInfo* v104;
    const platform::xml::ClassInfo* v200;
};
// Puts one class name into both namespaces, so a class missing from either unit stops the build
// instead of being passed over.
#define SHARED(C) Pair{&procCTe_v104::C::Info, &procCTe_v200::C::Info}

// The element types both layouts share: the same name and member table in each
// unit, every member class the one of its own unit.
TEST(CTe104, SharedTypesHaveTheSameTablesButAreDistinct)
{
    const Pair shared[] = {
        SHARED(TXMLCteProc), SHARED(TXMLTCTe), SHARED(TXMLIde), SHARED(TXMLToma03), SHARED(TXMLToma4),
        SHARED(TXMLTEndereco), SHARED(TXMLCompl), SHARED(TXMLFluxo), SHARED(TXMLPass), SHARED(TXMLPassList),
        SHARED(TXMLEntrega), SHARED(TXMLSemData), SHARED(TXMLComData), SHARED(TXMLNoPeriodo), SHARED(TXMLSemHora),
        SHARED(TXMLComHora), SHARED(TXMLNoInter), SHARED(TXMLObsCont), SHARED(TXMLObsFisco), SHARED(TXMLEmit),
        SHARED(TXMLTEndeEmi), SHARED(TXMLTEndReEnt), SHARED(TXMLExped), SHARED(TXMLReceb), SHARED(TXMLDest),
        SHARED(TXMLVPrest), SHARED(TXMLComp), SHARED(TXMLCompList), SHARED(TXMLImp), SHARED(TXMLTImp),
        SHARED(TXMLICMS00), SHARED(TXMLICMS20), SHARED(TXMLICMS45), SHARED(TXMLICMS60), SHARED(TXMLICMS90),
        SHARED(TXMLICMSOutraUF), SHARED(TXMLICMSSN), SHARED(TXMLInfCarga), SHARED(TXMLInfQ), SHARED(TXMLInfQList),
        SHARED(TXMLDocAnt), SHARED(TXMLEmiDocAnt), SHARED(TXMLIdDocAnt), SHARED(TXMLIdDocAntList),
        SHARED(TXMLIdDocAntPap), SHARED(TXMLIdDocAntPapList), SHARED(TXMLIdDocAntEle), SHARED(TXMLIdDocAntEleList),
        SHARED(TXMLSeg), SHARED(TXMLSegList), SHARED(TXMLInfModal), SHARED(TXMLPeri), SHARED(TXMLPeriList),
        SHARED(TXMLVeicNovos), SHARED(TXMLVeicNovosList), SHARED(TXMLCobr), SHARED(TXMLFat), SHARED(TXMLDup),
        SHARED(TXMLDupList), SHARED(TXMLInfCteSub), SHARED(TXMLTomaICMS), SHARED(TXMLTomaNaoICMS),
        SHARED(TXMLInfCteAnu), SHARED(TXMLSignatureType), SHARED(TXMLSignedInfoType),
        SHARED(TXMLCanonicalizationMethod), SHARED(TXMLSignatureMethod), SHARED(TXMLDigestMethod),
        SHARED(TXMLReferenceType), SHARED(TXMLTransformsType), SHARED(TXMLTransformType),
        SHARED(TXMLSignatureValueType), SHARED(TXMLKeyInfoType), SHARED(TXMLX509DataType), SHARED(TXMLTProtCTe),
        SHARED(TXMLInfProt),
    };
    for (const auto& [a, b] : shared) {
        EXPECT_NE(a, b) << a->name;
        EXPECT_STREQ(a->name, b->name);
        // The loop below indexes both tables up to the count of the first, so unequal counts must
        // end the test before it. With 3 members against 2, index 2 would read past the second
        // table.
        ASSERT_EQ(a->memberCount, b->memberCount) << a->name;
        if (a->itemClass) {
            EXPECT_STREQ(a->itemClass->name, b->itemClass->name) << a->name;
        }
        for (std::size_t i = 0; i < a->memberCount; ++i) {
            const platform::xml::Member &x = a->members[i], &y = b->members[i];
            EXPECT_STREQ(x.tag, y.tag) << a->name;
            EXPECT_EQ(x.kind, y.kind) << a->name << "." << x.tag;
            // Compares whether a member names a namespace of its own, not which one.
            EXPECT_EQ(x.ns == nullptr, y.ns == nullptr) << a->name << "." << x.tag;
            // Once both are known to be null or both set, testing x.cls alone is enough before
            // y.cls is followed.
            ASSERT_EQ(x.cls == nullptr, y.cls == nullptr) << a->name << "." << x.tag;
            if (x.cls) {
                EXPECT_STREQ(x.cls->name, y.cls->name) << a->name << "." << x.tag;
                // Equal names but different objects: a table of one unit that pointed to a class
                // of the other would pass the name check and fail here.
                EXPECT_NE(x.cls, y.cls) << a->name << "." << x.tag;
            }
        }
    }
    // The tables of the element types whose members differ between the layouts.
    const std::pair<Pair, std::pair<std::size_t, std::size_t>> differing[] = {
        {SHARED(TXMLInfCte), {14, 15}},     {SHARED(TXMLRem), {11, 9}},       {SHARED(TXMLInfNF), {16, 18}},
        {SHARED(TXMLInfNFe), {2, 5}},       {SHARED(TXMLInfOutros), {5, 8}},  {SHARED(TXMLInfCTeNorm), {9, 9}},
        {SHARED(TXMLRefNF), {7, 8}},        {SHARED(TXMLInfCteComp), {3, 1}},
    };
    // The first count belongs to 1.04 and the second to 2.00; infNF, for instance, has 16 members
    // in the one and 18 in the other.
    for (const auto& [pair, counts] : differing) {
        EXPECT_EQ(pair.v104->memberCount, counts.first) << pair.v104->name;
        EXPECT_EQ(pair.v200->memberCount, counts.second) << pair.v200->name;
    }
    // TXMLInfCTeNorm has 9 members in both layouts, so its count cannot tell them apart; the tag
    // of the second member can.
    EXPECT_STREQ(procCTe_v104::TXMLInfCTeNorm::Info.members[1].tag, "contQt");
    EXPECT_STREQ(procCTe_v200::TXMLInfCTeNorm::Info.members[1].tag, "infDoc");

    // Checked while compiling: the two units' types must be neither the same nor derived one from
    // the other, or a node of one layout could pass silently for the other.
    static_assert(!std::is_same_v<procCTe_v104::IXMLIde, procCTe_v200::IXMLIde>);
    static_assert(!std::is_base_of_v<procCTe_v200::TXMLIde, procCTe_v104::TXMLIde>);
    // Held as a plain IXMLNode, so that the casts below are decided by the class the node was
    // bound with and not by its declared type.
    IXMLNode ide = GetcteProc(LoadFixture())->Get_CTe()->Get_infCte()->Get_ide();
    EXPECT_TRUE(platform::xml::Cast<procCTe_v104::TXMLIde>(ide));
    // The same element under the same class name is refused when the class comes from the other
    // unit; the cast throws and does not give an empty handle.
    EXPECT_THROW(platform::xml::Cast<procCTe_v200::TXMLIde>(ide), platform::xml::EIntfCastError);
}
#undef SHARED

TEST(CTe104, EachClassHasTheMembersOfItsTable)
{
    // The figure is the number of entries in the class's own table. The separate list classes have
    // 0, as their items are described by an item class, while TXMLDocAnt, a node that is also a
    // collection, has 1.
    const MemberCount cases[] = {
        {&TXMLCteProc::Info, 3},
        {&TXMLTCTe::Info, 2},
        {&TXMLInfCte::Info, 14},
        {&TXMLIde::Info, 34},
        {&TXMLToma03::Info, 1},
        {&TXMLToma4::Info, 9},
        {&TXMLTEndereco::Info, 10},
        {&TXMLCompl::Info, 10},
        {&TXMLFluxo::Info, 4},
        {&TXMLPass::Info, 1},
        {&TXMLPassList::Info, 0},
        {&TXMLEntrega::Info, 6},
        {&TXMLSemData::Info, 1},
        {&TXMLComData::Info, 2},
        {&TXMLNoPeriodo::Info, 3},
        {&TXMLSemHora::Info, 1},
        {&TXMLComHora::Info, 2},
        {&TXMLNoInter::Info, 3},
        {&TXMLObsCont::Info, 2},
        {&TXMLObsFisco::Info, 2},
        {&TXMLEmit::Info, 5},
        {&TXMLTEndeEmi::Info, 9},
        {&TXMLRem::Info, 11},
        {&TXMLInfNF::Info, 16},
        {&TXMLInfNFList::Info, 0},
        {&TXMLInfNFe::Info, 2},
        {&TXMLInfNFeList::Info, 0},
        {&TXMLInfOutros::Info, 5},
        {&TXMLInfOutrosList::Info, 0},
        {&TXMLTEndReEnt::Info, 10},
        {&TXMLExped::Info, 7},
        {&TXMLReceb::Info, 7},
        {&TXMLDest::Info, 9},
        {&TXMLVPrest::Info, 3},
        {&TXMLComp::Info, 2},
        {&TXMLCompList::Info, 0},
        {&TXMLImp::Info, 3},
        {&TXMLTImp::Info, 7},
        {&TXMLICMS00::Info, 4},
        {&TXMLICMS20::Info, 5},
        {&TXMLICMS45::Info, 1},
        {&TXMLICMS60::Info, 5},
        {&TXMLICMS90::Info, 6},
        {&TXMLICMSOutraUF::Info, 5},
        {&TXMLICMSSN::Info, 1},
        {&TXMLInfCTeNorm::Info, 9},
        {&TXMLInfCarga::Info, 4},
        {&TXMLInfQ::Info, 3},
        {&TXMLInfQList::Info, 0},
        {&TXMLContQt::Info, 3},
        {&TXMLContQtList::Info, 0},
        {&TXMLLacContQt::Info, 1},
        {&TXMLLacContQtList::Info, 0},
        {&TXMLDocAnt::Info, 1},
        {&TXMLEmiDocAnt::Info, 6},
        {&TXMLIdDocAnt::Info, 2},
        {&TXMLIdDocAntList::Info, 0},
        {&TXMLIdDocAntPap::Info, 5},
        {&TXMLIdDocAntPapList::Info, 0},
        {&TXMLIdDocAntEle::Info, 1},
        {&TXMLIdDocAntEleList::Info, 0},
        {&TXMLSeg::Info, 5},
        {&TXMLSegList::Info, 0},
        {&TXMLInfModal::Info, 1},
        {&TXMLPeri::Info, 7},
        {&TXMLPeriList::Info, 0},
        {&TXMLVeicNovos::Info, 6},
        {&TXMLVeicNovosList::Info, 0},
        {&TXMLCobr::Info, 2},
        {&TXMLFat::Info, 4},
        {&TXMLDup::Info, 3},
        {&TXMLDupList::Info, 0},
        {&TXMLInfCteSub::Info, 3},
        {&TXMLTomaICMS::Info, 3},
        {&TXMLRefNF::Info, 7},
        {&TXMLTomaNaoICMS::Info, 1},
        {&TXMLInfCteComp::Info, 3},
        {&TXMLVPresComp::Info, 2},
        {&TXMLCompComp::Info, 2},
        {&TXMLCompCompList::Info, 0},
        {&TXMLImpComp::Info, 3},
        {&TXMLInfCteAnu::Info, 2},
        {&TXMLSignatureType::Info, 4},
        {&TXMLSignedInfoType::Info, 4},
        {&TXMLCanonicalizationMethod::Info, 1},
        {&TXMLSignatureMethod::Info, 1},
        {&TXMLDigestMethod::Info, 1},
        {&TXMLReferenceType::Info, 6},
        {&TXMLTransformsType::Info, 1},
        {&TXMLTransformType::Info, 2},
        {&TXMLSignatureValueType::Info, 1},
        {&TXMLKeyInfoType::Info, 2},
        {&TXMLX509DataType::Info, 1},
        {&TXMLTProtCTe::Info, 3},
        {&TXMLInfProt::Info, 9},
    };
    // Guards the table itself: a row lost or added by accident fails here, so a class added on
    // purpose needs both its row and a higher figure.
    EXPECT_EQ(std::size(cases), 95u);
    ExpectMemberCounts(cases);
}

}
