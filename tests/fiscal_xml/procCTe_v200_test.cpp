/*
 * Exercises the CT-e 2.00 binding classes against one XML fixture and a few inline documents. A
 * test loads its own document, takes the root through GetcteProc and walks typed getters down to
 * leaf text, so nothing one test writes can reach another. Scalar reads go to ExpectReads as
 * tables of lambdas, while lists are checked by count and by zero-based item. Absent elements are
 * expected to read as empty text and to leave the document alone, so steps that write come after
 * the reads they would disturb. The last test pins the number of members registered for the
 * classes it lists.
 */
#include "fiscal_xml/procCTe_v200.h"
#include "tests/support/TestPaths.h"

#include "FixtureSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace fiscal_xml_test;
using namespace procCTe_v200;
using platform::xml::IXMLDocument;
using platform::xml::IXMLNode;
using platform::xml::TXMLDocument;

// LoadFixture, the signature helper and the strict document without automatic creation take the
// path from here, so they work on the same file even though they load it differently.
std::string Fixture()
{
    return talvo::test::SourcePath("tests/fiscal_xml") + "/cte200_fixture.xml";
}

// Parses the file anew on each call. The tests that add toma03 or a fourth emiDocAnt change their
// tree in memory, so a document shared between tests would make the results depend on the order
// they run in.
IXMLDocument LoadFixture()
{
    IXMLDocument document = NewReaderDocument();
    document->LoadFromFile(Fixture());
    return document;
}

// The CST of the first ICMS group that holds one, as the supplier import finds it.
std::string IcmsCst(const IXMLTImp& icms)
{
    // The reads are wrapped in lambdas so that a group is touched only once those before it gave
    // an empty CST. With ICMS00 present the search ends at the first entry; with ICMS45 alone it
    // passes two empty groups and stops at the third.
    const std::function<std::string()> groups[] = {
        [&] { return icms->Get_ICMS00()->Get_CST(); }, [&] { return icms->Get_ICMS20()->Get_CST(); },
        [&] { return icms->Get_ICMS45()->Get_CST(); }, [&] { return icms->Get_ICMS60()->Get_CST(); },
        [&] { return icms->Get_ICMS90()->Get_CST(); },
    };
    // An absent group is recognised by its empty CST, not by a look-up. That needs a document with
    // automatic creation, because without it the getter of a missing element raises an error
    // instead of returning an empty node.
    for (const auto& group : groups)
        if (std::string cst = group(); !cst.empty())
            return cst;
    // Also the result for a document whose tax sits in ICMSOutraUF or ICMSSN, since neither is
    // among the groups tried.
    return "";
}

TEST(CTe200, SupplierImportReadsHeaderPartiesValueAndTaxes)
{
    IXMLDocument document = LoadFixture();
    IXMLCteProc cteProc = GetcteProc(document);
    IXMLInfCte infCte = cteProc->Get_CTe()->Get_infCte();
    IXMLIde ide = infCte->Get_ide();
    IXMLToma4 toma4 = ide->Get_toma4();
    IXMLTEndereco enderToma = toma4->Get_enderToma();
    IXMLDest dest = infCte->Get_dest();
    IXMLVPrest vPrest = infCte->Get_vPrest();
    IXMLICMS00 icms00 = infCte->Get_imp()->Get_ICMS()->Get_ICMS00();
    // The getters run inside ExpectReads, not while the table is built. Values are compared as
    // text, so leading zeros and decimals count: cCT is 00004321 while nCT is 4321. Where a party
    // has a CPF, as toma4 and dest do, its CNPJ is expected to read empty rather than fail.
    ExpectReads({
        {[&] { return cteProc->Get_versao(); }, "2.00"},
        {[&] { return infCte->Get_versao(); }, "2.00"},
        {[&] { return infCte->Get_Id(); }, "CTe35240199999999000191570010000043211000043215"},
        {[&] { return ide->Get_cCT(); }, "00004321"},
        {[&] { return ide->Get_CFOP(); }, "5353"},
        {[&] { return ide->Get_serie(); }, "1"},
        {[&] { return ide->Get_nCT(); }, "4321"},
        {[&] { return ide->Get_dhEmi(); }, "2024-01-20T08:15:00"},
        {[&] { return ide->Get_cMunEnv(); }, "3550308"},
        {[&] { return ide->Get_modal(); }, "01"},
        {[&] { return ide->Get_cMunIni(); }, "3550308"},
        {[&] { return ide->Get_UFIni(); }, "SP"},
        {[&] { return ide->Get_cMunFim(); }, "3106200"},
        {[&] { return ide->Get_UFFim(); }, "MG"},
        {[&] { return toma4->Get_toma(); }, "4"},
        {[&] { return toma4->Get_CPF(); }, "01234567890"},
        {[&] { return toma4->Get_CNPJ(); }, ""},
        {[&] { return toma4->Get_xNome(); }, "Tomador Exemplo"},
        {[&] { return toma4->Get_email(); }, ""},
        {[&] { return enderToma->Get_xLgr(); }, "Rua Um"},
        {[&] { return enderToma->Get_xCpl(); }, ""},
        {[&] { return enderToma->Get_CEP(); }, "30110000"},
        {[&] { return enderToma->Get_xPais(); }, "BRASIL"},
        {[&] { return infCte->Get_emit()->Get_CNPJ(); }, "99999999000191"},
        {[&] { return infCte->Get_emit()->Get_enderEmit()->Get_fone(); }, "1133334444"},
        {[&] { return infCte->Get_rem()->Get_CNPJ(); }, "11222333000181"},
        {[&] { return infCte->Get_rem()->Get_enderReme()->Get_nro(); }, "S/N"},
        {[&] { return dest->Get_CNPJ(); }, ""},
        {[&] { return dest->Get_CPF(); }, "12345678909"},
        {[&] { return dest->Get_enderDest()->Get_xMun(); }, "BELO HORIZONTE"},
        {[&] { return vPrest->Get_vTPrest(); }, "1500.00"},
        {[&] { return icms00->Get_vBC(); }, "1500.00"},
        {[&] { return icms00->Get_pICMS(); }, "12.00"},
        {[&] { return icms00->Get_vICMS(); }, "180.00"},
        {[&] { return infCte->Get_imp()->Get_vTotTrib(); }, "180.00"},
    });
    EXPECT_EQ(IcmsCst(infCte->Get_imp()->Get_ICMS()), "00");

    IXMLCompList comp = vPrest->Get_Comp();
    // An assertion, not an expectation, because the items read next need the count. Indexes start
    // at zero, so Get_Item(2) is the third and last component.
    ASSERT_EQ(comp->GetCount(), 3);
    EXPECT_EQ(comp->Get_Item(1)->Get_xNome(), "PEDAGIO");
    EXPECT_EQ(comp->Get_Item(2)->Get_vComp(), "250.00");
    // A second call has to hand back the same list, so that a caller may keep the first handle or
    // ask again and still work on one object.
    EXPECT_EQ(vPrest->Get_Comp(), comp);

    // The toma03 the document lacks reads empty; written, it is appended after toma4.
    EXPECT_EQ(ide->Get_toma03()->Get_toma(), "");
    // Has to come before the write below. The typed getter returned a usable node, yet the child
    // list must still lack the element, which shows that reading did not insert it.
    EXPECT_FALSE(ide->GetChildNodes().FindNode("toma03"));
    ide->Get_toma03()->Set_toma("0");
    IXMLNode last = ide->GetChildNodes().Last();
    // The last child may be something other than an element, such as whitespace between tags, so
    // the loop steps back to the nearest element. It needs at least one among the children, which
    // toma4 provides here.
    while (last->GetNodeType() != platform::xml::TNodeType::ntElement)
        last = last->PreviousSibling();
    EXPECT_EQ(last->GetNodeName(), "toma03");
}

TEST(CTe200, DocumentsCarriedAndPriorDocumentsInDocumentOrder)
{
    // The handle to the document is a temporary that ends with this statement. What follows
    // therefore relies on norm alone to keep the tree usable.
    IXMLInfCTeNorm norm = GetcteProc(LoadFixture())->Get_CTe()->Get_infCte()->Get_infCTeNorm();
    IXMLInfQList infQ = norm->Get_infCarga()->Get_infQ();
    ASSERT_EQ(infQ->GetCount(), 2);
    EXPECT_EQ(infQ->Get_Item(1)->Get_tpMed(), "CAIXAS");
    EXPECT_EQ(norm->Get_infCarga()->Get_vCarga(), "52000.00");

    // infNF and infNFe interleave; each list keeps its own tag in document order.
    IXMLInfDoc infDoc = norm->Get_infDoc();
    ASSERT_EQ(infDoc->Get_infNF()->GetCount(), 2);
    ASSERT_EQ(infDoc->Get_infNFe()->GetCount(), 3);
    EXPECT_EQ(infDoc->Get_infNF()->Get_Item(1)->Get_nDoc(), "000778");
    EXPECT_EQ(infDoc->Get_infNF()->Get_Item(1)->Get_vNF(), "0.00");
    // The index counts infNFe elements alone: 2 is the third NF-e, however many infNF stand
    // between them.
    EXPECT_EQ(infDoc->Get_infNFe()->Get_Item(2)->Get_chave(), "05240111222333000181550010000001031000001030");
    // A list with no element in the document is still a list, with count 0, so callers can loop
    // over it without testing for absence first.
    EXPECT_EQ(infDoc->Get_infOutros()->GetCount(), 0);

    // Cargo units straight under the NF-e and inside its transport unit are two lists.
    IXMLInfNFe nfe = infDoc->Get_infNFe()->Get_Item(0);
    // The list holds direct children. A search through all descendants would also pick up the two
    // units inside the transport unit and give at least 3 instead of 1.
    ASSERT_EQ(nfe->Get_infUnidCarga()->GetCount(), 1);
    EXPECT_EQ(nfe->Get_infUnidCarga()->Get_Item(0)->Get_idUnidCarga(), "CONT-A");
    IXMLTUnidadeTransp unit = nfe->Get_infUnidTransp()->Get_Item(0);
    EXPECT_EQ(unit->Get_idUnidTransp(), "ABC1D23");
    ASSERT_EQ(unit->Get_infUnidCarga()->GetCount(), 2);
    EXPECT_EQ(unit->Get_infUnidCarga()->Get_Item(1)->Get_idUnidCarga(), "PAL-2");
    ASSERT_EQ(unit->Get_lacUnidTransp()->GetCount(), 2);
    EXPECT_EQ(unit->Get_lacUnidTransp()->Get_Item(1)->Get_nLacre(), "S-2");

    // Unlike the carrier lists above, docAnt is itself the list: GetCount, Get_emiDocAnt and Add
    // are called on the group, with no separate list object between it and its issuers.
    IXMLDocAnt docAnt = norm->Get_docAnt();
    ASSERT_EQ(docAnt->GetCount(), 3);
    std::vector<std::string> issuers;
    for (int i = 0; i < docAnt->GetCount(); ++i)
        issuers.push_back(docAnt->Get_emiDocAnt(i)->Get_xNome());
    EXPECT_EQ(issuers, (std::vector<std::string>{"Primeira Transportadora", "Segundo Emitente", "Terceiro Emitente"}));
    IXMLIdDocAnt first = docAnt->Get_emiDocAnt(0)->Get_idDocAnt()->Get_Item(0);
    EXPECT_EQ(first->Get_idDocAntPap()->GetCount(), 1);
    EXPECT_EQ(first->Get_idDocAntPap()->Get_Item(0)->Get_nDoc(), "55");
    EXPECT_EQ(first->Get_idDocAntEle()->Get_Item(0)->Get_chave(), "35240133444555000102570010000000551000000551");
    // The first issuer has prior documents both on paper and electronic, the second electronic
    // ones alone. The missing kind must come back as an empty list and not take entries from the
    // other kind.
    IXMLIdDocAnt second = docAnt->Get_emiDocAnt(1)->Get_idDocAnt()->Get_Item(0);
    EXPECT_EQ(second->Get_idDocAntPap()->GetCount(), 0);
    ASSERT_EQ(second->Get_idDocAntEle()->GetCount(), 2);
    EXPECT_EQ(second->Get_idDocAntEle()->Get_Item(1)->Get_chave(), "35240198765432100000570010000000671000000673");
    EXPECT_EQ(docAnt->Get_emiDocAnt(1)->Get_CPF(), "98765432100");
    EXPECT_EQ(docAnt->Get_emiDocAnt(2)->Get_idDocAnt()->GetCount(), 0);
    // With three issuers the valid indexes are 0 to 2, so 3 is the first one outside, and the
    // message names it. This check must stay before Add, after which index 3 is valid.
    EXPECT_EQ(ErrorOf([&] { docAnt->Get_emiDocAnt(3); }), "Índice de lista fora do limite (3)");

    // Add appends at the end: the count goes from 3 to 4, and index 3 returns the very node that
    // Add handed out. The new issuer starts with an empty idDocAnt list.
    IXMLEmiDocAnt added = docAnt->Add();
    EXPECT_EQ(docAnt->GetCount(), 4);
    EXPECT_EQ(docAnt->Get_emiDocAnt(3), added);
    EXPECT_EQ(added->Get_idDocAnt()->GetCount(), 0);
}

TEST(CTe200, BillingModalAndInsurance)
{
    IXMLInfCTeNorm norm = GetcteProc(LoadFixture())->Get_CTe()->Get_infCte()->Get_infCTeNorm();
    IXMLCobr cobr = norm->Get_cobr();
    IXMLFat fat = cobr->Get_fat();
    ExpectReads({
        {[&] { return fat->Get_nFat(); }, "4321"},
        {[&] { return fat->Get_vOrig(); }, "1500.00"},
        {[&] { return fat->Get_vDesc(); }, "0.00"},
        {[&] { return fat->Get_vLiq(); }, "1500.00"},
        {[&] { return cobr->Get_dup()->Get_Item(1)->Get_dVenc(); }, "2024-03-20"},
        {[&] { return norm->Get_seg()->Get_Item(0)->Get_nApol(); }, "AP-1"},
        {[&] { return norm->Get_infModal()->Get_versaoModal(); }, "2.00"},
    });
    EXPECT_EQ(cobr->Get_dup()->GetCount(), 2);
    EXPECT_EQ(norm->Get_peri()->GetCount(), 0);
    EXPECT_EQ(norm->Get_veicNovos()->GetCount(), 0);

    // The modal's own element has no class: a plain node reached by name.
    IXMLNode rodo = norm->Get_infModal()->GetChildNodes().FindNode("rodo");
    ASSERT_TRUE(rodo);
    // With no class registered for the element there is nothing to cast to, so its content is read
    // through the generic node calls, as with GetChildValue below.
    EXPECT_EQ(rodo->GetClassInfo(), nullptr);
    EXPECT_EQ(rodo->GetChildValue("RNTRC"), "12345678");
}

TEST(CTe200, ComplementDeliveryAndObservations)
{
    // The trailing underscore is needed because compl is a C++ keyword, the alternative spelling
    // of the ~ operator, and cannot name a variable.
    IXMLCompl compl_ = GetcteProc(LoadFixture())->Get_CTe()->Get_infCte()->Get_compl();
    IXMLEntrega entrega = compl_->Get_Entrega();
    ExpectReads({
        {[&] { return compl_->Get_xCaracAd(); }, "REFRIGERADO"},
        {[&] { return compl_->Get_fluxo()->Get_pass()->Get_Item(1)->Get_xPass(); }, "POUSO ALEGRE"},
        {[&] { return compl_->Get_fluxo()->Get_xDest(); }, "BH"},
        {[&] { return entrega->Get_comData()->Get_dProg(); }, "2024-01-22"},
        {[&] { return entrega->Get_noInter()->Get_hFim(); }, "12:00:00"},
        {[&] { return entrega->Get_semData()->Get_tpPer(); }, ""},
        {[&] { return compl_->Get_ObsCont()->Get_xCampo(); }, "PEDIDO"},
        {[&] { return compl_->Get_ObsCont()->Get_xTexto(); }, "P-100"},
    });
    // The second ObsCont has no member but carries its class in the child list.
    int obsCont = 0;
    // The walk goes over every child node, so the name is tested before the cast. Reversing the
    // two would try to cast nodes of other classes, which ends in an error. Get_ObsCont reaches
    // the PEDIDO entry, so LOTE can be found only this way.
    for (IXMLNode child = compl_->GetChildNodes().First(); child; child = child->NextSibling())
        if (child->GetNodeName() == "ObsCont" && platform::xml::Cast<TXMLObsCont>(child)->Get_xCampo() == "LOTE")
            ++obsCont;
    EXPECT_EQ(obsCont, 1);
}

// The signature is bound in the CT-e namespace, where the document's parent stands.
TEST(CTe200, SignatureInTheNamespaceOfItsParentAndProtocol)
{
    // The fixture as it stands will not do for this half: loaded plainly further down, it yields a
    // signature without a value. The helper supplies a document whose signature is in the
    // namespace the member is looked up in.
    IXMLDocument document = SignatureInItsParentsNamespace(Fixture());
    IXMLCteProc cteProc = GetcteProc(document);
    IXMLSignatureType signature = cteProc->Get_CTe()->Get_Signature();
    EXPECT_EQ(signature->GetNamespaceURI(), TargetNamespace);
    EXPECT_EQ(signature->Get_SignatureValue()->GetText(), "c2lnbmF0dXJl");
    IXMLReferenceType reference = signature->Get_SignedInfo()->Get_Reference();
    EXPECT_EQ(reference->Get_URI(), "#CTe35240199999999000191570010000043211000043215");
    EXPECT_EQ(reference->Get_DigestValue(), "ZGlnZXN0");
    ASSERT_EQ(reference->Get_Transforms()->GetCount(), 2);
    IXMLTransformType c14n = reference->Get_Transforms()->Get_Transform(1);
    EXPECT_EQ(c14n->Get_Algorithm(), "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    // This transform is a list of its own XPath children, so GetCount gives 2 and index 1 is the
    // second expression, b.
    ASSERT_EQ(c14n->GetCount(), 2);
    EXPECT_EQ(c14n->Get_XPath(1), "b");
    EXPECT_EQ(signature->Get_KeyInfo()->Get_X509Data()->Get_X509Certificate(), "Y2VydA==");
    // An empty Signature tag in the text would mean that a getter had made a new element instead
    // of binding the one in the document.
    EXPECT_EQ(document->GetXML().find("<Signature/>"), std::string::npos);

    // A signature of the XML-signature namespace is not the member: the read gives an empty one.
    IXMLDocument assinado = LoadFixture();
    IXMLSignatureType made = GetcteProc(assinado)->Get_CTe()->Get_Signature();
    // The namespace alone does not tell a bound signature from a made one, as both are in
    // TargetNamespace. The empty SignatureValue checked next is what shows that the document's own
    // signature was passed over.
    EXPECT_EQ(made->GetNamespaceURI(), TargetNamespace);
    EXPECT_EQ(made->Get_SignatureValue()->GetText(), "");

    IXMLInfProt infProt = cteProc->Get_protCTe()->Get_infProt();
    // The key in chCTe is the Id of infCte without its CTe prefix, and the signature's URI is that
    // Id behind a #. The three expected values have to change together if the fixture gets another
    // key.
    ExpectReads({
        {[&] { return cteProc->Get_protCTe()->Get_versao(); }, "2.00"},
        {[&] { return infProt->Get_chCTe(); }, "35240199999999000191570010000043211000043215"},
        {[&] { return infProt->Get_dhRecbto(); }, "2024-01-20T08:16:02"},
        {[&] { return infProt->Get_nProt(); }, "135240000012345"},
        {[&] { return infProt->Get_cStat(); }, "100"},
    });
}

TEST(CTe200, AbsentGroupsReadEmptyAndLeaveTheDocumentAsLoaded)
{
    IXMLDocument document = LoadFixture();
    IXMLInfCte infCte = GetcteProc(document)->Get_CTe()->Get_infCte();
    // The look-up stands on both sides of the read. The first proves the group is really absent,
    // without which the test would show nothing; the second proves that Get_infCteComp did not
    // insert it.
    EXPECT_FALSE(infCte->GetChildNodes().FindNode("infCteComp"));
    EXPECT_EQ(infCte->Get_infCteComp()->Get_chave(), "");
    EXPECT_FALSE(infCte->GetChildNodes().FindNode("infCteComp"));
    EXPECT_EQ(infCte->Get_infCteAnu()->Get_chCte(), "");
    EXPECT_EQ(infCte->Get_autXML()->Get_CNPJ(), "55666777000104");

    // Only ICMS00 is in the document; the other groups read empty.
    IXMLTImp icms = infCte->Get_imp()->Get_ICMS();
    EXPECT_EQ(icms->Get_ICMS90()->Get_CST(), "");
    EXPECT_EQ(icms->Get_ICMSSN()->Get_indSN(), "");

    // Two independent checks: the flag would reveal a change the text hides, and the text a change
    // the flag missed. The searches leave out the closing bracket so that they match a tag with
    // content, with attributes or empty.
    EXPECT_FALSE(document->Modified());
    EXPECT_EQ(document->GetXML().find("<infCteComp"), std::string::npos);
    EXPECT_EQ(document->GetXML().find("<ICMS90"), std::string::npos);

    // Without automatic creation the same read is the platform's error.
    IXMLDocument strict = TXMLDocument::Create();
    strict->Options = 0;
    strict->LoadFromFile(Fixture());
    // CTe and infCte exist, so the chain gets through them and the error comes from the last
    // getter, whose element the message names.
    EXPECT_EQ(ErrorOf([&] { GetcteProc(strict)->Get_CTe()->Get_infCte()->Get_infCteAnu(); }),
              "Nó \"infCteAnu\" não encontrado");
}

// A layout 3.00 document read the way the import reads it: kept tags through the
// 2.00 classes, the tags layout 3.00 renamed by look-ups that create nothing.
TEST(CTe200, Layout300DocumentReadsItsKeptTags)
{
    IXMLDocument document = NewReaderDocument();
    document->LoadFromXML(
        "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><CTe><infCte versao=\"3.00\" "
        "Id=\"CTe35240199999999000191570010000043211000043215\"><ide><serie>2</serie><nCT>99</nCT>"
        "<dhEmi>2024-05-02T10:00:00-03:00</dhEmi><toma3><toma>0</toma></toma3></ide>"
        "<vPrest><vTPrest>80.00</vTPrest></vPrest>"
        "<imp><ICMS><ICMS45><CST>40</CST></ICMS45></ICMS></imp>"
        "<infCteComp><chCTe>35240199999999000191570010000000011000000011</chCTe></infCteComp>"
        "</infCte></CTe></cteProc>");
    // Taken from the loaded document rather than from the literal above, since writing XML out may
    // format it differently from the source. Comparing two outputs leaves changes to the tree as
    // the only difference.
    const std::string before = document->GetXML();
    IXMLCteProc cteProc = GetcteProc(document);
    // The root is accepted by name and namespace. The version attribute is read like other text
    // and does not stop a 3.00 document from using these classes.
    EXPECT_EQ(cteProc->Get_versao(), "3.00");
    IXMLInfCte infCte = cteProc->Get_CTe()->Get_infCte();
    EXPECT_EQ(infCte->Get_ide()->Get_nCT(), "99");
    EXPECT_EQ(infCte->Get_ide()->Get_dhEmi(), "2024-05-02T10:00:00-03:00");
    EXPECT_EQ(infCte->Get_vPrest()->Get_vTPrest(), "80.00");

    // The typed member looks for toma03, a different tag, so toma3 is reached by its name.
    // FindNode gives a null node when there is none, hence the assertions before the results are
    // used.
    IXMLNode toma3 = infCte->Get_ide()->GetChildNodes().FindNode("toma3");
    ASSERT_TRUE(toma3);
    EXPECT_EQ(toma3->GetChildValue("toma"), "0");
    IXMLNode comp = infCte->GetChildNodes().FindNode("infCteComp");
    ASSERT_TRUE(comp);
    IXMLNode chCTe = comp->GetChildNodes().FindNode("chCTe");
    ASSERT_TRUE(chCTe);
    EXPECT_EQ(chCTe->GetText(), "35240199999999000191570010000000011000000011");
    EXPECT_FALSE(comp->GetChildNodes().FindNode("chave"));
    // The infCteComp tag is the same in both layouts, so the node found by name carries the 2.00
    // class and is the one the typed getter returns. Its chave member would find nothing, as the
    // child is called chCTe here.
    EXPECT_EQ(platform::xml::Cast<TXMLInfCteComp>(comp), infCte->Get_infCteComp());
    // The reads above changed nothing.
    EXPECT_EQ(document->GetXML(), before);
    // Gets to ICMS45 after empty reads of ICMS00 and ICMS20. It runs after the comparison above,
    // which therefore says nothing about these reads.
    EXPECT_EQ(IcmsCst(infCte->Get_imp()->Get_ICMS()), "40");
}

TEST(CTe200, RootMustBeCteProcOfTheCteNamespace)
{
    // An empty error text marks a root that must be accepted; any other text is the exact message
    // expected.
    struct Case {
        const char* xml;
        const char* error;
    };
    // The accepted roots show that a prefix makes no difference and that the namespace is compared
    // without regard to case. The refused ones vary one thing at a time: no namespace, another
    // namespace, or another element name in the right one.
    const Case cases[] = {
        {"<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"2.00\"/>", ""},
        {"<p:cteProc xmlns:p=\"http://www.portalfiscal.inf.br/cte\" versao=\"2.00\"/>", ""},
        {"<cteProc xmlns=\"HTTP://WWW.PORTALFISCAL.INF.BR/CTE\" versao=\"2.00\"/>", ""},
        {"<cteProc versao=\"2.00\"/>", "O documento XML não é do tipo esperado"},
        {"<cteProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"/>", "O documento XML não é do tipo esperado"},
        {"<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"2.00\"/>", "O documento XML não é do tipo esperado"},
        {"<GTVeProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"2.00\"/>", "O documento XML não é do tipo esperado"},
    };
    for (const auto& c : cases) {
        IXMLDocument document = NewReaderDocument();
        document->LoadFromXML(c.xml);
        // Declared outside the lambda so that its value outlives the call. If GetcteProc raises,
        // the assignment is not reached and the string stays empty, which the second expectation
        // checks.
        std::string versao;
        EXPECT_EQ(ErrorOf([&] { versao = GetcteProc(document)->Get_versao(); }), c.error) << c.xml;
        EXPECT_EQ(versao, *c.error ? "" : "2.00") << c.xml;
    }
    // An empty document gets its cteProc in the CT-e namespace.
    IXMLDocument empty = NewReaderDocument();
    // With no root there is nothing to refuse, so GetcteProc creates one. This is unlike a wrong
    // root, which raises an error and is not replaced.
    IXMLCteProc made = GetcteProc(empty);
    EXPECT_EQ(made->GetNamespaceURI(), TargetNamespace);
    EXPECT_EQ(made->Get_CTe()->Get_infCte()->Get_Id(), "");
}

TEST(CTe200, EachClassHasTheMembersOfItsTable)
{
    // Pairs a class's Info with the number of members it must register. The separate list classes
    // have 0 because they hold items, not named members, whereas DocAnt and TransformsType are
    // lists with a member of their own and count 1.
    const MemberCount cases[] = {
        {&TXMLCteProc::Info, 3},
        {&TXMLTCTe::Info, 2},
        {&TXMLInfCte::Info, 15},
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
        {&TXMLRem::Info, 9},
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
        {&TXMLInfDoc::Info, 3},
        {&TXMLInfNF::Info, 18},
        {&TXMLInfNFList::Info, 0},
        {&TXMLInfNFe::Info, 5},
        {&TXMLInfNFeList::Info, 0},
        {&TXMLInfOutros::Info, 8},
        {&TXMLInfOutrosList::Info, 0},
        {&TXMLTUnidadeTransp::Info, 5},
        {&TXMLTUnidadeTranspList::Info, 0},
        {&TXMLTUnidCarga::Info, 4},
        {&TXMLTUnidCargaList::Info, 0},
        {&TXMLLacUnidTransp::Info, 1},
        {&TXMLLacUnidTranspList::Info, 0},
        {&TXMLLacUnidCarga::Info, 1},
        {&TXMLLacUnidCargaList::Info, 0},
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
        {&TXMLRefNF::Info, 8},
        {&TXMLTomaNaoICMS::Info, 1},
        {&TXMLInfCteComp::Info, 1},
        {&TXMLInfCteAnu::Info, 2},
        {&TXMLAutXML::Info, 2},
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
    // Catches a row dropped from or added to the table by mistake. Adding a class means adding its
    // row and raising this number too.
    EXPECT_EQ(std::size(cases), 97u);
    ExpectMemberCounts(cases);
}

}
