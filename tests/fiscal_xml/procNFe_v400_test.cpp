#include "fiscal_xml/procNFe_v400.h"
#include "tests/support/TestPaths.h"

#include "FixtureSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace fiscal_xml_test;
using namespace procNFe_v400;
using platform::xml::IXMLDocument;
using platform::xml::IXMLNode;
using platform::xml::TXMLDocument;

std::string Fixture()
{
    return talvo::test::SourcePath("tests/fiscal_xml") + "/nfe400_fixture.xml";
}

IXMLDocument LoadFixture()
{
    IXMLDocument document = NewReaderDocument();
    document->LoadFromFile(Fixture());
    return document;
}

// The CST of the first ICMS group that holds one, as the supplier import finds it.
std::string IcmsCst(const IXMLICMS& icms)
{
    const std::function<std::string()> groups[] = {
        [&] { return icms->Get_ICMS00()->Get_CST(); }, [&] { return icms->Get_ICMS10()->Get_CST(); },
        [&] { return icms->Get_ICMS20()->Get_CST(); }, [&] { return icms->Get_ICMS40()->Get_CST(); },
        [&] { return icms->Get_ICMS90()->Get_CST(); }, [&] { return icms->Get_ICMSSN101()->Get_CSOSN(); },
        [&] { return icms->Get_ICMSSN102()->Get_CSOSN(); }, [&] { return icms->Get_ICMSSN900()->Get_CSOSN(); },
    };
    for (const auto& group : groups)
        if (std::string cst = group(); !cst.empty())
            return cst;
    return "";
}

TEST(NFe400, SupplierImportReadsEveryFieldInItsOrder)
{
    IXMLDocument document = LoadFixture();
    IXMLTNfeProc nfeProc = GetnfeProc(document);
    EXPECT_EQ(nfeProc->Get_versao(), "4.00");
    IXMLInfNFe infNFe = nfeProc->Get_NFe()->Get_infNFe();
    EXPECT_EQ(infNFe->Get_Id(), "NFe35240199999999000191550010000012341000012345");
    IXMLIde ide = infNFe->Get_ide();
    EXPECT_EQ(ide->Get_mod(), "55");
    EXPECT_EQ(ide->Get_serie(), "1");
    EXPECT_EQ(ide->Get_nNF(), "1234");
    EXPECT_EQ(ide->Get_dhEmi(), "2024-01-15T10:30:00-03:00");
    EXPECT_EQ(infNFe->Get_emit()->Get_CNPJ(), "99999999000191");
    EXPECT_EQ(infNFe->Get_dest()->Get_CNPJ(), "");
    EXPECT_EQ(infNFe->Get_dest()->Get_CPF(), "12345678909");

    IXMLDetList det = infNFe->Get_det();
    ASSERT_EQ(det->GetCount(), 2);
    IXMLDet first = det->Items(0);
    EXPECT_EQ(first->Get_nItem(), "1");
    IXMLProd prod = first->Get_prod();
    const std::pair<std::function<std::string()>, const char*> fields[] = {
        {[&] { return prod->Get_cProd(); }, "0101"},       {[&] { return prod->Get_xProd(); }, "CARNE BOVINA RESFRIADA"},
        {[&] { return prod->Get_CFOP(); }, "5101"},        {[&] { return prod->Get_uCom(); }, "KG"},
        {[&] { return prod->Get_qCom(); }, "100.5000"},    {[&] { return prod->Get_vUnCom(); }, "25.9000000000"},
        {[&] { return prod->Get_vProd(); }, "2602.95"},    {[&] { return prod->Get_vFrete(); }, "10.00"},
        {[&] { return prod->Get_vDesc(); }, "2.95"},       {[&] { return prod->Get_vOutro(); }, "0.00"},
    };
    for (const auto& [read, expected] : fields)
        EXPECT_EQ(read(), expected);

    IXMLImposto imposto = first->Get_imposto();
    EXPECT_EQ(IcmsCst(imposto->Get_ICMS()), "00");
    EXPECT_EQ(imposto->Get_ICMS()->Get_ICMS00()->Get_pICMS(), "18.0000");
    EXPECT_EQ(imposto->Get_IPI()->Get_IPITrib()->Get_CST(), "");
    EXPECT_EQ(imposto->Get_IPI()->Get_IPINT()->Get_CST(), "53");
    EXPECT_EQ(imposto->Get_PIS()->Get_PISAliq()->Get_CST(), "01");
    EXPECT_EQ(imposto->Get_COFINS()->Get_COFINSAliq()->Get_pCOFINS(), "7.6000");
    EXPECT_EQ(IcmsCst(det->Items(1)->Get_imposto()->Get_ICMS()), "102");
    EXPECT_EQ(det->Items(1)->Get_imposto()->Get_PIS()->Get_PISAliq()->Get_CST(), "");
    EXPECT_EQ(det->Items(1)->Get_imposto()->Get_PIS()->Get_PISNT()->Get_CST(), "07");

    IXMLICMSTot tot = infNFe->Get_total()->Get_ICMSTot();
    const std::pair<std::function<std::string()>, const char*> totals[] = {
        {[&] { return tot->Get_vST(); }, "0.00"},    {[&] { return tot->Get_vProd(); }, "2752.95"},
        {[&] { return tot->Get_vFrete(); }, "10.00"}, {[&] { return tot->Get_vDesc(); }, "2.95"},
        {[&] { return tot->Get_vIPI(); }, "0.00"},   {[&] { return tot->Get_vOutro(); }, "0.00"},
        {[&] { return tot->Get_vNF(); }, "2760.00"},
    };
    for (const auto& [read, expected] : totals)
        EXPECT_EQ(read(), expected);

    IXMLTransp transp = infNFe->Get_transp();
    EXPECT_EQ(transp->Get_modFrete(), "0");
    EXPECT_EQ(transp->Get_transporta()->Get_UF(), "MG");
    EXPECT_EQ(transp->Get_veicTransp()->Get_placa(), "ABC1D23");
    ASSERT_EQ(transp->Get_vol()->GetCount(), 2);
    EXPECT_EQ(transp->Get_vol()->Items(1)->Get_esp(), "PALETE");
    EXPECT_EQ(transp->Get_vol()->Items(0)->Get_pesoL(), "100.500");
    EXPECT_EQ(transp->Get_vol()->Items(0)->Get_pesoB(), "110.000");

    // The instalments: dup is one node; the others follow as its siblings.
    std::vector<std::string> instalments;
    for (IXMLNode node = infNFe->Get_cobr()->Get_dup(); node; node = node->NextSibling())
        if (node->GetNodeName() == "dup")
            instalments.push_back(node->GetChildValue("nDup") + " " + node->GetChildValue("dVenc") + " " +
                                  node->GetChildValue("vDup"));
    EXPECT_EQ(instalments, (std::vector<std::string>{"001 2024-02-14 920.00", "002 2024-03-15 920.00",
                                                     "003 2024-04-14 920.00"}));

    // Reads of absent groups leave the document as it was loaded.
    EXPECT_FALSE(document->Modified());
    EXPECT_EQ(document->GetXML().find("<IPITrib"), std::string::npos);
}

// The signature is bound in the NF-e namespace, where its parent stands.
TEST(NFe400, SignatureIsBoundInTheNamespaceOfItsParent)
{
    IXMLDocument document = SignatureInItsParentsNamespace(Fixture());
    IXMLTNFe nfe = GetnfeProc(document)->Get_NFe();
    IXMLSignatureType signature = nfe->Get_Signature();
    EXPECT_EQ(signature->GetNamespaceURI(), TargetNamespace);
    EXPECT_EQ(signature->Get_SignatureValue()->GetText(), "c2lnbmF0dXJl");
    IXMLReferenceType reference = signature->Get_SignedInfo()->Get_Reference();
    EXPECT_EQ(reference->Get_URI(), "#NFe35240199999999000191550010000012341000012345");
    EXPECT_EQ(reference->Get_DigestValue(), "ZGlnZXN0");
    ASSERT_EQ(reference->Get_Transforms()->GetCount(), 2);
    EXPECT_EQ(reference->Get_Transforms()->Items(1)->Get_Algorithm(),
              "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    EXPECT_EQ(reference->Get_Transforms()->Items(0)->GetCount(), 0);
    EXPECT_EQ(signature->Get_KeyInfo()->Get_X509Data()->Get_X509Certificate(), "Y2VydA==");
    EXPECT_EQ(document->GetXML().find("<Signature/>"), std::string::npos);

    // A signature of the XML-signature namespace is not the member: the read gives an empty one.
    IXMLDocument assinado = LoadFixture();
    IXMLSignatureType made = GetnfeProc(assinado)->Get_NFe()->Get_Signature();
    EXPECT_EQ(made->GetNamespaceURI(), TargetNamespace);
    EXPECT_EQ(made->Get_SignatureValue()->GetText(), "");
    EXPECT_EQ(GetnfeProc(document)->Get_protNFe()->Get_infProt()->Get_cStat(), "100");
}

TEST(NFe400, EmptyNveItemReadsAsEmptyText)
{
    IXMLNVEList nve = GetnfeProc(LoadFixture())->Get_NFe()->Get_infNFe()->Get_det()->Items(0)->Get_prod()->Get_NVE();
    ASSERT_EQ(nve->GetCount(), 2);
    EXPECT_EQ(nve->Items(0), "AA0001");
    EXPECT_EQ(nve->Items(1), "");
    EXPECT_EQ(ErrorOf([&] { nve->Items(2); }), "Índice de lista fora do limite (2)");
}

TEST(NFe400, AddedItemGoesAfterTheLastChild)
{
    IXMLDocument document = LoadFixture();
    IXMLInfNFe infNFe = GetnfeProc(document)->Get_NFe()->Get_infNFe();
    infNFe->Get_total();
    IXMLDet added = infNFe->Get_det()->Add();
    added->Set_nItem("3");
    EXPECT_EQ(infNFe->Get_det()->GetCount(), 3);
    EXPECT_EQ(infNFe->Get_det()->Items(2)->Get_nItem(), "3");
    IXMLNode previous = added->PreviousSibling();
    while (previous && previous->GetNodeType() != platform::xml::TNodeType::ntElement)
        previous = previous->PreviousSibling();
    EXPECT_EQ(previous->GetNodeName(), "infAdic");
    const std::string xml = document->GetXML();
    EXPECT_LT(xml.find("<total>"), xml.find("<det nItem=\"3\""));
    EXPECT_EQ(ErrorOf([&] { infNFe->Get_det()->Insert(-2); }), "Índice de lista fora do limite (-2)");
}

TEST(NFe400, RootMustBeNfeProcOfTheNfeNamespace)
{
    struct Case {
        const char* xml;
        const char* error;
    };
    const Case cases[] = {
        {"<p:nfeProc xmlns:p=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"/>", ""},
        {"<nfeProc xmlns=\"HTTP://WWW.PORTALFISCAL.INF.BR/NFE\" versao=\"4.00\"/>", ""},
        {"<nfeProc versao=\"4.00\"/>", "O documento XML não é do tipo esperado"},
        {"<nfeProc xmlns=\"http://www.portalfiscal.inf.br/cte\"/>", "O documento XML não é do tipo esperado"},
        {"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>", "O documento XML não é do tipo esperado"},
    };
    for (const auto& c : cases) {
        IXMLDocument document = TXMLDocument::Create();
        document->LoadFromXML(c.xml);
        std::string versao;
        EXPECT_EQ(ErrorOf([&] { versao = GetnfeProc(document)->Get_versao(); }), c.error) << c.xml;
        EXPECT_EQ(versao, *c.error ? "" : "4.00") << c.xml;
    }
    IXMLDocument prefixed = TXMLDocument::Create();
    prefixed->LoadFromXML("<p:nfeProc xmlns:p=\"http://www.portalfiscal.inf.br/nfe\"><p:NFe><p:infNFe>"
                          "<p:ide><p:nNF>7</p:nNF></p:ide></p:infNFe></p:NFe></p:nfeProc>");
    EXPECT_EQ(GetnfeProc(prefixed)->Get_NFe()->Get_infNFe()->Get_ide()->Get_nNF(), "7");

    // A document without an element gets an nfeProc of the NF-e namespace, declared on it.
    IXMLDocument empty = TXMLDocument::Create();
    IXMLTNfeProc made = GetnfeProc(empty);
    EXPECT_EQ(made->GetNodeName(), "nfeProc");
    EXPECT_EQ(made->GetNamespaceURI(), TargetNamespace);
    EXPECT_NE(empty->GetXML().find("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\""), std::string::npos);
}

TEST(NFe400, EachClassHasTheMembersOfItsTable)
{
    const MemberCount cases[] = {
        {&TXMLTNfeProc::Info, 3},
        {&TXMLTNFe::Info, 3},
        {&TXMLInfNFe::Info, 18},
        {&TXMLIde::Info, 23},
        {&TXMLNFref::Info, 5},
        {&TXMLNFrefList::Info, 0},
        {&TXMLRefNF::Info, 6},
        {&TXMLRefNFP::Info, 8},
        {&TXMLRefECF::Info, 3},
        {&TXMLEmit::Info, 10},
        {&TXMLTEnderEmi::Info, 11},
        {&TXMLAvulsa::Info, 11},
        {&TXMLDest::Info, 10},
        {&TXMLTEndereco::Info, 11},
        {&TXMLTLocal::Info, 9},
        {&TXMLAutXML::Info, 2},
        {&TXMLDet::Info, 5},
        {&TXMLDetList::Info, 0},
        {&TXMLProd::Info, 35},
        {&TXMLNVEList::Info, 0},
        {&TXMLDI::Info, 12},
        {&TXMLAdi::Info, 5},
        {&TXMLDetExport::Info, 2},
        {&TXMLDetExportList::Info, 0},
        {&TXMLExportInd::Info, 3},
        {&TXMLRastro::Info, 5},
        {&TXMLRastroList::Info, 0},
        {&TXMLVeicProd::Info, 24},
        {&TXMLMed::Info, 2},
        {&TXMLArma::Info, 4},
        {&TXMLArmaList::Info, 0},
        {&TXMLComb::Info, 11},
        {&TXMLCIDE::Info, 3},
        {&TXMLEncerrante::Info, 5},
        {&TXMLImposto::Info, 10},
        {&TXMLICMS::Info, 17},
        {&TXMLICMSUFDest::Info, 9},
        {&TXMLImpostoDevol::Info, 2},
        {&TXMLIPI::Info, 1},
        {&TXMLICMS00::Info, 8},
        {&TXMLICMS10::Info, 18},
        {&TXMLICMS20::Info, 12},
        {&TXMLICMS30::Info, 13},
        {&TXMLICMS40::Info, 4},
        {&TXMLICMS51::Info, 13},
        {&TXMLICMS60::Info, 8},
        {&TXMLICMS70::Info, 21},
        {&TXMLICMS90::Info, 21},
        {&TXMLICMSPart::Info, 15},
        {&TXMLICMSST::Info, 6},
        {&TXMLICMSSN101::Info, 4},
        {&TXMLICMSSN102::Info, 2},
        {&TXMLICMSSN201::Info, 13},
        {&TXMLICMSSN202::Info, 11},
        {&TXMLICMSSN500::Info, 8},
        {&TXMLICMSSN900::Info, 18},
        {&TXMLTIpi::Info, 6},
        {&TXMLIPITrib::Info, 6},
        {&TXMLIPINT::Info, 1},
        {&TXMLII::Info, 4},
        {&TXMLISSQN::Info, 16},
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
        {&TXMLICMSTot::Info, 23},
        {&TXMLISSQNtot::Info, 12},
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
        {&TXMLPag::Info, 2},
        {&TXMLDetPag::Info, 4},
        {&TXMLCard::Info, 4},
        {&TXMLInfAdic::Info, 5},
        {&TXMLObsCont::Info, 2},
        {&TXMLObsFisco::Info, 2},
        {&TXMLProcRef::Info, 2},
        {&TXMLExporta::Info, 3},
        {&TXMLCompra::Info, 3},
        {&TXMLCana::Info, 10},
        {&TXMLForDia::Info, 2},
        {&TXMLForDiaList::Info, 0},
        {&TXMLDeduc::Info, 2},
        {&TXMLInfNFeSupl::Info, 2},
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
        {&TXMLTProtNFe::Info, 3},
        {&TXMLInfProt::Info, 9},
    };
    EXPECT_EQ(std::size(cases), 116u);
    ExpectMemberCounts(cases);
}

}
