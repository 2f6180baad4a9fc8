/*
 * Exercises the NF-e 2.00 binding classes with one XML fixture and short inline documents.
 * GetnfeProc turns a loaded document into the typed root, and the tests follow getters from there
 * to header, items, taxes, signature and protocol, comparing the results as text. Repeated
 * elements are reached in two ways: through list objects, or from a first node by walking its
 * siblings. Other tests pin which date element counts as the issue date, that classes of another
 * layout are refused, and how many members the listed classes register.
 */
#include "fiscal_xml/procNFe_v200.h"
#include "tests/support/TestPaths.h"
#include "fiscal_xml/procNFe_v310.h"

#include "FixtureSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace fiscal_xml_test;
using namespace procNFe_v200;
using platform::xml::IXMLDocument;
using platform::xml::IXMLNode;
using platform::xml::TXMLDocument;

std::string Fixture()
{
    return talvo::test::SourcePath("tests/fiscal_xml") + "/nfe200_fixture.xml";
}

// Keeps the options that Create sets. They are enough for absent elements to read as empty, which
// the tests below count on for fields such as the CNPJ of dest.
IXMLDocument LoadFixture()
{
    IXMLDocument document = TXMLDocument::Create();
    document->LoadFromFile(Fixture());
    return document;
}

// For cases whose whole document fits in a string. The text is loaded as given and the root is not
// checked here; that happens when the caller passes the document to GetnfeProc.
IXMLDocument Load(const std::string& xml)
{
    IXMLDocument document = TXMLDocument::Create();
    document->LoadFromXML(xml);
    return document;
}

TEST(NFe200, SupplierImportReadsEveryFieldInItsOrder)
{
    IXMLDocument document = LoadFixture();
    IXMLTNfeProc nfeProc = GetnfeProc(document);
    EXPECT_EQ(nfeProc->Get_versao(), "2.00");
    IXMLInfNFe infNFe = nfeProc->Get_NFe()->Get_infNFe();
    IXMLIde ide = infNFe->Get_ide();
    IXMLICMSTot tot = infNFe->Get_total()->Get_ICMSTot();
    IXMLTransp transp = infNFe->Get_transp();
    // Stops the test before Get_Item is called on a list that is too short; items 0 and 1 are both
    // read below.
    ASSERT_EQ(transp->Get_vol()->GetCount(), 2);
    IXMLVol vol = transp->Get_vol()->Get_Item(0);
    // An empty value and a zero are different results: vOutro is present and reads 0.00, while
    // dhEmi and the CNPJ of dest read as empty text. The figures agree with one another: 4000.00
    // for goods, less 10.00, plus 40.00 freight and 170.00 IPI, makes the 4200.00 of vNF.
    ExpectReads({{[&] { return infNFe->Get_Id(); }, "NFe50120566666666000122550010000078901000078905"},
                 {[&] { return ide->Get_dhEmi(); }, ""},
                 {[&] { return ide->Get_nNF(); }, "7890"},
                 {[&] { return ide->Get_serie(); }, "1"},
                 {[&] { return ide->Get_mod(); }, "55"},
                 {[&] { return infNFe->Get_emit()->Get_CNPJ(); }, "66666666000122"},
                 {[&] { return infNFe->Get_dest()->Get_CNPJ(); }, ""},
                 {[&] { return infNFe->Get_dest()->Get_CPF(); }, "01234567890"},
                 {[&] { return tot->Get_vProd(); }, "4000.00"},
                 {[&] { return tot->Get_vNF(); }, "4200.00"},
                 {[&] { return tot->Get_vDesc(); }, "10.00"},
                 {[&] { return tot->Get_vOutro(); }, "0.00"},
                 {[&] { return tot->Get_vIPI(); }, "170.00"},
                 {[&] { return tot->Get_vFrete(); }, "40.00"},
                 {[&] { return tot->Get_vST(); }, "0.00"},
                 {[&] { return transp->Get_modFrete(); }, "0"},
                 {[&] { return vol->Get_pesoB(); }, "1250.000"},
                 {[&] { return vol->Get_pesoL(); }, "1200.000"},
                 {[&] { return vol->Get_esp(); }, "FARDO"},
                 {[&] { return transp->Get_veicTransp()->Get_placa(); }, "MSX1234"},
                 {[&] { return transp->Get_transporta()->Get_UF(); }, "MS"}},
                "header");
    EXPECT_EQ(ide->Get_dSaiEnt(), "2012-05-11");
    EXPECT_EQ(ide->Get_hSaiEnt(), "07:30:00");
    EXPECT_EQ(vol->Get_lacres()->Get_Item(0)->Get_nLacre(), "0001");
    // A volume without seals gives an empty list, not an error, so code that goes over the volumes
    // can ask each one for its lacres.
    EXPECT_EQ(transp->Get_vol()->Get_Item(1)->Get_lacres()->GetCount(), 0);

    std::vector<std::string> instalments;
    // Get_dup gives a single node, the first instalment, and not a list, so the others are found
    // by moving along its siblings. The name test skips whatever else stands between or after
    // them, such as whitespace.
    for (IXMLNode node = infNFe->Get_cobr()->Get_dup(); node; node = node->NextSibling())
        if (node->GetNodeName() == "dup")
            instalments.push_back(node->GetChildValue("nDup") + " " + node->GetChildValue("dVenc") + " " +
                                  node->GetChildValue("vDup"));
    // Compared as one sequence, so a missing, extra or misplaced instalment fails here. The two
    // amounts of 2100.00 add up to the 4200.00 of vNF.
    EXPECT_EQ(instalments, (std::vector<std::string>{"7890/1 2012-06-09 2100.00", "7890/2 2012-07-09 2100.00"}));

    // The values in prod are matched to the getters by position alone. Their order has to stay
    // that of the reads table further down, and a new field needs an entry in both places.
    struct Item {
        const char* nItem;
        std::vector<const char*> prod;  // cProd xProd CFOP uCom qCom vUnCom vProd vFrete vDesc vOutro
    };
    // The second item has no freight, discount or other charges, so its last three values are
    // empty. This shows that nothing is carried over from the first item, which has all three.
    const Item items[] = {
        {"1", {"C-77", "COURO WET BLUE", "5101", "PC", "40.0000", "85.0000", "3400.00", "40.00", "10.00", "0.00"}},
        {"2", {"S-12", "SEBO BOVINO", "5101", "KG", "500.0000", "1.2000", "600.00", "", "", ""}},
    };
    IXMLDetList det = infNFe->Get_det();
    // Also protects items[i] in the loop, which runs to the count of the document's list and not
    // to the size of the expected table.
    ASSERT_EQ(det->GetCount(), 2);
    for (int i = 0; i < det->GetCount(); ++i) {
        IXMLDet item = det->Get_Item(i);
        EXPECT_EQ(item->Get_nItem(), items[i].nItem);
        IXMLProd prod = item->Get_prod();
        // Built again for every item because the lambdas hold prod by reference, and prod lives
        // for one pass of the loop.
        const std::function<std::string()> reads[] = {
            [&] { return prod->Get_cProd(); },  [&] { return prod->Get_xProd(); },  [&] { return prod->Get_CFOP(); },
            [&] { return prod->Get_uCom(); },   [&] { return prod->Get_qCom(); },   [&] { return prod->Get_vUnCom(); },
            [&] { return prod->Get_vProd(); },  [&] { return prod->Get_vFrete(); }, [&] { return prod->Get_vDesc(); },
            [&] { return prod->Get_vOutro(); },
        };
        // The bound comes from the getters, so each prod vector must hold at least as many
        // entries, ten at present; a shorter one would be read past its end.
        for (std::size_t f = 0; f < std::size(reads); ++f)
            EXPECT_EQ(reads[f](), items[i].prod[f]) << "item " << i << ", field " << f;
    }

    // The import tries each alternative's CST in turn; absent ones read empty.
    IXMLImposto tax1 = det->Get_Item(0)->Get_imposto();
    IXMLImposto tax2 = det->Get_Item(1)->Get_imposto();
    // A group's tag is not its CST: item 2 has the group ICMS40 with CST 41, so the code must be
    // read from inside the group. The amounts are stored text, not computed here, but they fit:
    // 12.00 percent of 1983.22 is 237.99 rounded, and 5.00 percent of 3400.00 is 170.00.
    ExpectReads({{[&] { return tax1->Get_ICMS()->Get_ICMS00()->Get_CST(); }, ""},
                 {[&] { return tax1->Get_ICMS()->Get_ICMS20()->Get_CST(); }, "20"},
                 {[&] { return tax1->Get_ICMS()->Get_ICMS20()->Get_vBC(); }, "1983.22"},
                 {[&] { return tax1->Get_ICMS()->Get_ICMS20()->Get_pICMS(); }, "12.00"},
                 {[&] { return tax1->Get_ICMS()->Get_ICMS20()->Get_vICMS(); }, "237.99"},
                 {[&] { return tax2->Get_ICMS()->Get_ICMS40()->Get_CST(); }, "41"},
                 {[&] { return tax2->Get_ICMS()->Get_ICMS40()->Get_vICMS(); }, "0.00"},
                 {[&] { return tax1->Get_IPI()->Get_IPINT()->Get_CST(); }, ""},
                 {[&] { return tax1->Get_IPI()->Get_IPITrib()->Get_CST(); }, "50"},
                 {[&] { return tax1->Get_IPI()->Get_IPITrib()->Get_pIPI(); }, "5.00"},
                 {[&] { return tax1->Get_IPI()->Get_IPITrib()->Get_vIPI(); }, "170.00"},
                 {[&] { return tax2->Get_IPI()->Get_IPINT()->Get_CST(); }, "53"},
                 {[&] { return tax1->Get_PIS()->Get_PISAliq()->Get_CST(); }, ""},
                 {[&] { return tax1->Get_PIS()->Get_PISQtde()->Get_CST(); }, "03"},
                 {[&] { return tax1->Get_PIS()->Get_PISQtde()->Get_vPIS(); }, "20.00"},
                 {[&] { return tax2->Get_PIS()->Get_PISNT()->Get_CST(); }, "08"},
                 {[&] { return tax1->Get_COFINS()->Get_COFINSQtde()->Get_vCOFINS(); }, "80.00"},
                 {[&] { return tax2->Get_COFINS()->Get_COFINSNT()->Get_CST(); }, "08"}},
                "taxes");
}

// The issue date is dhEmi alone: an ide dated by dEmi reads as undated and keeps its dEmi.
TEST(NFe200, TheIssueDateIsDhEmiOnly)
{
    // The two halves enclose the content of ide, so the date elements are the only thing that
    // differs between cases.
    const std::string head = "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><NFe><infNFe><ide>";
    const std::string tail = "</ide></infNFe></NFe></nfeProc>";
    struct Case {
        const char* ide;
        const char* dhEmi;
    };
    // In the last case the two dates differ by a day, so a getter that took dEmi would return
    // 2011-02-03 and fail. With equal dates the mistake would go unnoticed.
    const Case cases[] = {
        {"<dEmi>2011-02-03</dEmi>", ""},
        {"<dhEmi>2011-02-03T10:00:00</dhEmi>", "2011-02-03T10:00:00"},
        {"<dhEmi>2011-02-04</dhEmi><dEmi>2011-02-03</dEmi>", "2011-02-04"},
    };
    for (const auto& c : cases) {
        IXMLDocument document = Load(head + c.ide + tail);
        IXMLIde ide = GetnfeProc(document)->Get_NFe()->Get_infNFe()->Get_ide();
        EXPECT_EQ(ide->Get_dhEmi(), c.dhEmi) << c.ide;
        // Both sides are true or false together: dEmi must be in the output exactly when the case
        // put it in. For the second case that means it must not appear, which would catch a getter
        // that writes a dEmi of its own.
        EXPECT_EQ(document->GetXML().find("<dEmi>2011-02-03</dEmi>") != std::string::npos,
                  std::string(c.ide).find("<dEmi>") != std::string::npos)
            << c.ide;
    }
}

TEST(NFe200, SignatureInTheXmlSignatureNamespaceBinds)
{
    IXMLDocument document = LoadFixture();
    IXMLTNfeProc nfeProc = GetnfeProc(document);
    IXMLSignatureType signature = nfeProc->Get_NFe()->Get_Signature();
    // Here the signature binds in the XML signature namespace, not in that of the NF-e around it.
    // The value checked next proves that it is the document's own element and not an empty one
    // made by the read.
    EXPECT_EQ(signature->GetNamespaceURI(), platform::xml::kXMLDSigNamespace);
    EXPECT_EQ(signature->Get_SignatureValue()->GetText(), "YXNzaW5hdHVyYTIwMA==");
    IXMLReferenceType reference = signature->Get_SignedInfo()->Get_Reference();
    EXPECT_EQ(reference->Get_DigestValue(), "dGVzdGUyMDA=");
    ASSERT_EQ(reference->Get_Transforms()->GetCount(), 2);
    // Transforms are reached with Get_Item in this layout's classes, where the CT-e ones offer
    // Get_Transform.
    EXPECT_EQ(reference->Get_Transforms()->Get_Item(1)->Get_Algorithm(),
              "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    EXPECT_EQ(signature->Get_KeyInfo()->Get_X509Data()->Get_X509Certificate(), "Y2VydDIwMA==");
    // Looks for a Signature tag without a namespace declaration, first empty and then with
    // content. Either would point to an element added by the getters above.
    EXPECT_EQ(document->GetXML().find("<Signature/>"), std::string::npos);
    EXPECT_EQ(document->GetXML().find("<Signature>"), std::string::npos);

    IXMLInfProt infProt = nfeProc->Get_protNFe()->Get_infProt();
    EXPECT_EQ(infProt->Get_nProt(), "150120000007890");
    EXPECT_EQ(infProt->Get_dhRecbto(), "2012-05-10T14:02:11");
}

TEST(NFe200, ProcessReferencesAreAList)
{
    // The document handle lasts only for this statement, so the list and its items must stay
    // usable through infAdic.
    IXMLInfAdic infAdic = GetnfeProc(LoadFixture())->Get_NFe()->Get_infNFe()->Get_infAdic();
    IXMLProcRefList procRef = infAdic->Get_procRef();
    ASSERT_EQ(procRef->GetCount(), 2);
    EXPECT_EQ(procRef->Get_Item(1)->Get_nProc(), "PROC-2");
    EXPECT_EQ(procRef->Get_Item(1)->Get_indProc(), "3");
    // Asking twice must give the same list object, not a new one over the same elements.
    EXPECT_EQ(infAdic->Get_procRef(), procRef);
    EXPECT_EQ(infAdic->Get_infCpl(), "Nota de teste 2.00");
}

TEST(NFe200, NodesAreNotThoseOfTheOtherLayouts)
{
    IXMLIde ide = GetnfeProc(LoadFixture())->Get_NFe()->Get_infNFe()->Get_ide();
    // Both layouts have a class called TXMLIde for the element ide, yet the cast goes by class and
    // not by tag or name. Mixing nodes of two layouts therefore raises an error instead of giving
    // an object with the wrong members.
    EXPECT_EQ(ErrorOf([&] { platform::xml::Cast<procNFe_v310::TXMLIde>(ide); }), "O documento XML não é do tipo esperado");
    // An NFe without its nfeProc wrapper is refused even though the namespace is right, so a
    // caller holding a bare NFe cannot pass it to GetnfeProc.
    EXPECT_EQ(ErrorOf([&] { GetnfeProc(Load("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>")); }),
              "O documento XML não é do tipo esperado");
}

TEST(NFe200, EachClassHasTheMembersOfItsTable)
{
    // The list classes register 0 members, as their content is items. TXMLDup has no list class
    // beside it, which is why the instalments are walked as siblings in the first test.
    const MemberCount cases[] = {
        {&TXMLTNfeProc::Info, 3},
        {&TXMLTNFe::Info, 2},
        {&TXMLInfNFe::Info, 16},
        {&TXMLTProtNFe::Info, 3},
        {&TXMLInfProt::Info, 9},
        {&TXMLIde::Info, 22},
        {&TXMLNFref::Info, 5},
        {&TXMLNFrefList::Info, 0},
        {&TXMLRefNF::Info, 6},
        {&TXMLRefNFP::Info, 8},
        {&TXMLRefECF::Info, 3},
        {&TXMLEmit::Info, 10},
        {&TXMLTEnderEmi::Info, 11},
        {&TXMLAvulsa::Info, 11},
        {&TXMLDest::Info, 7},
        {&TXMLTEndereco::Info, 11},
        {&TXMLTLocal::Info, 9},
        {&TXMLDet::Info, 4},
        {&TXMLDetList::Info, 0},
        {&TXMLProd::Info, 26},
        {&TXMLDI::Info, 7},
        {&TXMLAdi::Info, 4},
        {&TXMLVeicProd::Info, 24},
        {&TXMLMed::Info, 5},
        {&TXMLMedList::Info, 0},
        {&TXMLArma::Info, 4},
        {&TXMLArmaList::Info, 0},
        {&TXMLComb::Info, 5},
        {&TXMLCIDE::Info, 3},
        {&TXMLImposto::Info, 8},
        {&TXMLICMS::Info, 17},
        {&TXMLICMS00::Info, 6},
        {&TXMLICMS10::Info, 12},
        {&TXMLICMS20::Info, 7},
        {&TXMLICMS30::Info, 8},
        {&TXMLICMS40::Info, 4},
        {&TXMLICMS51::Info, 7},
        {&TXMLICMS60::Info, 4},
        {&TXMLICMS70::Info, 13},
        {&TXMLICMS90::Info, 13},
        {&TXMLICMSPart::Info, 15},
        {&TXMLICMSST::Info, 6},
        {&TXMLICMSSN101::Info, 4},
        {&TXMLICMSSN102::Info, 2},
        {&TXMLICMSSN201::Info, 10},
        {&TXMLICMSSN202::Info, 8},
        {&TXMLICMSSN500::Info, 4},
        {&TXMLICMSSN900::Info, 15},
        {&TXMLIPI::Info, 7},
        {&TXMLIPITrib::Info, 6},
        {&TXMLIPINT::Info, 1},
        {&TXMLII::Info, 4},
        {&TXMLISSQN::Info, 6},
        {&TXMLPIS::Info, 4},
        {&TXMLPISAliq::Info, 4},
        {&TXMLPISQtde::Info, 4},
        {&TXMLPISNT::Info, 1},
        {&TXMLPISOutr::Info, 6},
        {&TXMLPISST::Info, 5},
        {&TXMLCOFINS::Info, 4},
        {&TXMLCOFINSAliq::Info, 4},
        {&TXMLCOFINSQtde::Info, 4},
        {&TXMLCOFINSNT::Info, 1},
        {&TXMLCOFINSOutr::Info, 6},
        {&TXMLCOFINSST::Info, 5},
        {&TXMLTotal::Info, 3},
        {&TXMLICMSTot::Info, 14},
        {&TXMLISSQNtot::Info, 5},
        {&TXMLRetTrib::Info, 7},
        {&TXMLTransp::Info, 8},
        {&TXMLTransporta::Info, 7},
        {&TXMLRetTransp::Info, 6},
        {&TXMLTVeiculo::Info, 3},
        {&TXMLTVeiculoList::Info, 0},
        {&TXMLVol::Info, 7},
        {&TXMLVolList::Info, 0},
        {&TXMLLacres::Info, 1},
        {&TXMLLacresList::Info, 0},
        {&TXMLCobr::Info, 2},
        {&TXMLFat::Info, 4},
        {&TXMLDup::Info, 3},
        {&TXMLInfAdic::Info, 5},
        {&TXMLObsCont::Info, 2},
        {&TXMLObsFisco::Info, 2},
        {&TXMLProcRef::Info, 2},
        {&TXMLProcRefList::Info, 0},
        {&TXMLExporta::Info, 2},
        {&TXMLCompra::Info, 3},
        {&TXMLCana::Info, 10},
        {&TXMLForDia::Info, 2},
        {&TXMLForDiaList::Info, 0},
        {&TXMLDeduc::Info, 2},
        {&TXMLSignatureType::Info, 4},
        {&TXMLSignedInfoType::Info, 4},
        {&TXMLCanonicalizationMethod::Info, 1},
        {&TXMLSignatureMethod::Info, 1},
        {&TXMLReferenceType::Info, 6},
        {&TXMLTransformsType::Info, 1},
        {&TXMLTransformType::Info, 2},
        {&TXMLDigestMethod::Info, 1},
        {&TXMLSignatureValueType::Info, 1},
        {&TXMLKeyInfoType::Info, 2},
        {&TXMLX509DataType::Info, 1},
    };
    // Guards the table itself: a row lost in an edit would otherwise just leave its class
    // unchecked. The number has to follow when a class is added or removed.
    EXPECT_EQ(std::size(cases), 103u);
    ExpectMemberCounts(cases);
}

}
