#include "fiscal_xml/procNFe_v310.h"
#include "tests/support/TestPaths.h"
#include "fiscal_xml/procNFe_v400.h"

#include "FixtureSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace fiscal_xml_test;
using namespace procNFe_v310;
using platform::xml::IXMLDocument;
using platform::xml::IXMLNode;
using platform::xml::TXMLDocument;

std::string Fixture()
{
    return talvo::test::SourcePath("tests/fiscal_xml") + "/nfe310_fixture.xml";
}

IXMLDocument LoadFixture()
{
    IXMLDocument document = TXMLDocument::Create();
    document->LoadFromFile(Fixture());
    return document;
}

// The import learns an item's group from the tag of the one element child, without creating any.
std::string GroupOf(const IXMLNode& parent)
{
    for (IXMLNode child = parent->GetChildNodes().First(); child; child = child->NextSibling())
        if (child->GetNodeType() == platform::xml::TNodeType::ntElement)
            return child->GetLocalName();
    return "";
}

TEST(NFe310, SupplierImportReadsEveryFieldInItsOrder)
{
    IXMLDocument document = LoadFixture();
    IXMLTNfeProc nfeProc = GetnfeProc(document);
    EXPECT_EQ(nfeProc->Get_versao(), "3.10");
    IXMLInfNFe infNFe = nfeProc->Get_NFe()->Get_infNFe();
    IXMLIde ide = infNFe->Get_ide();
    IXMLICMSTot tot = infNFe->Get_total()->Get_ICMSTot();
    IXMLEmit emit = infNFe->Get_emit();
    IXMLDest dest = infNFe->Get_dest();
    ExpectReads({{[&] { return infNFe->Get_Id(); }, "NFe41170377777777000155550020000456781000045678"},
                 {[&] { return ide->Get_dhEmi(); }, "2017-03-20T08:15:00-03:00"},
                 {[&] { return ide->Get_nNF(); }, "45678"},
                 {[&] { return ide->Get_serie(); }, "2"},
                 {[&] { return ide->Get_mod(); }, "55"},
                 {[&] { return tot->Get_vOutro(); }, "1.25"},
                 {[&] { return tot->Get_vNF(); }, "30550.75"},
                 {[&] { return tot->Get_vDesc(); }, "0.50"},
                 {[&] { return tot->Get_vProd(); }, "30250.00"},
                 {[&] { return tot->Get_vIPI(); }, "0.00"},
                 {[&] { return tot->Get_vFrete(); }, "300.00"},
                 {[&] { return tot->Get_vST(); }, "0.00"},
                 {[&] { return emit->Get_CNPJ(); }, ""},
                 {[&] { return emit->Get_CPF(); }, "98765432100"},
                 {[&] { return dest->Get_CNPJ(); }, "11222333000181"}},
                "header");
    EXPECT_EQ(ide->Get_indPag(), "1");
    EXPECT_EQ(ide->Get_NFref()->Get_Item(0)->Get_refNFe(), "41170277777777000155550020000450001000045000");

    // Product fields of each item; those an item lacks read as empty text.
    struct Item {
        const char* nItem;
        std::vector<const char*> prod;  // cProd xProd CFOP uCom qCom vUnCom vProd vFrete vDesc vOutro xPed
    };
    const Item items[] = {
        {"1", {"B-001", "BOI GORDO EM PE", "6101", "CB", "12.0000", "2450.0000000000", "29400.00", "300.00", "0.50",
               "1.25", "PC-0077"}},
        {"2", {"V-010", "VACINA AFTOSA 50 DOSES", "6102", "UN", "4.0000", "62.5000000000", "250.00", "", "", "", ""}},
        {"3", {"S-300", "SAL MINERAL", "6102", "SC", "10.0000", "60.0000000000", "600.00", "", "", "", ""}},
    };
    IXMLDetList det = infNFe->Get_det();
    ASSERT_EQ(det->GetCount(), 3);
    for (int i = 0; i < det->GetCount(); ++i) {
        IXMLDet item = det->Get_Item(i);
        EXPECT_EQ(item->Get_nItem(), items[i].nItem);
        IXMLProd prod = item->Get_prod();
        const std::function<std::string()> reads[] = {
            [&] { return prod->Get_cProd(); },  [&] { return prod->Get_xProd(); },  [&] { return prod->Get_CFOP(); },
            [&] { return prod->Get_uCom(); },   [&] { return prod->Get_qCom(); },   [&] { return prod->Get_vUnCom(); },
            [&] { return prod->Get_vProd(); },  [&] { return prod->Get_vFrete(); }, [&] { return prod->Get_vDesc(); },
            [&] { return prod->Get_vOutro(); }, [&] { return prod->Get_xPed(); },
        };
        for (std::size_t f = 0; f < std::size(reads); ++f)
            EXPECT_EQ(reads[f](), items[i].prod[f]) << "item " << i << ", field " << f;
    }

    // Tax groups as the import finds them: the group's tag, then its typed reads.
    IXMLImposto tax1 = det->Get_Item(0)->Get_imposto();
    IXMLImposto tax2 = det->Get_Item(1)->Get_imposto();
    IXMLImposto tax3 = det->Get_Item(2)->Get_imposto();
    const std::pair<IXMLNode, const char*> groups[] = {
        {tax1->Get_ICMS(), "ICMS00"},   {tax2->Get_ICMS(), "ICMS51"},   {tax3->Get_ICMS(), "ICMSSN101"},
        {tax1->Get_PIS(), "PISAliq"},   {tax2->Get_PIS(), "PISNT"},     {tax3->Get_PIS(), "PISOutr"},
        {tax1->Get_COFINS(), "COFINSAliq"}, {tax2->Get_COFINS(), "COFINSNT"}, {tax3->Get_COFINS(), "COFINSOutr"},
    };
    for (const auto& [parent, group] : groups)
        EXPECT_EQ(GroupOf(parent), group);
    ExpectReads({{[&] { return tax1->Get_ICMS()->Get_ICMS00()->Get_CST(); }, "00"},
                 {[&] { return tax1->Get_ICMS()->Get_ICMS00()->Get_vBC(); }, "29400.00"},
                 {[&] { return tax1->Get_ICMS()->Get_ICMS00()->Get_pICMS(); }, "12.00"},
                 {[&] { return tax1->Get_ICMS()->Get_ICMS00()->Get_vICMS(); }, "3528.00"},
                 {[&] { return tax2->Get_ICMS()->Get_ICMS51()->Get_CST(); }, "51"},
                 {[&] { return tax2->Get_ICMS()->Get_ICMS51()->Get_vICMSOp(); }, "30.00"},
                 {[&] { return tax2->Get_ICMS()->Get_ICMS51()->Get_vICMS(); }, "0.00"},
                 {[&] { return tax3->Get_ICMS()->Get_ICMSSN101()->Get_CSOSN(); }, "101"},
                 {[&] { return tax3->Get_ICMS()->Get_ICMSSN101()->Get_pCredSN(); }, "2.56"},
                 {[&] { return tax3->Get_ICMS()->Get_ICMSSN101()->Get_vCredICMSSN(); }, "15.36"},
                 {[&] { return tax1->Get_IPI()->Get_clEnq(); }, "00000"},
                 {[&] { return tax1->Get_IPI()->Get_IPITrib()->Get_CST(); }, "50"},
                 {[&] { return tax1->Get_IPI()->Get_IPITrib()->Get_vIPI(); }, "0.00"},
                 {[&] { return tax2->Get_IPI()->Get_IPINT()->Get_CST(); }, "53"},
                 {[&] { return tax1->Get_PIS()->Get_PISAliq()->Get_pPIS(); }, "1.65"},
                 {[&] { return tax2->Get_PIS()->Get_PISNT()->Get_CST(); }, "06"},
                 {[&] { return tax3->Get_PIS()->Get_PISOutr()->Get_vPIS(); }, "3.90"},
                 {[&] { return tax1->Get_COFINS()->Get_COFINSAliq()->Get_vCOFINS(); }, "2234.40"},
                 {[&] { return tax2->Get_COFINS()->Get_COFINSNT()->Get_CST(); }, "06"},
                 {[&] { return tax3->Get_COFINS()->Get_COFINSOutr()->Get_pCOFINS(); }, "3.00"}},
                "taxes");

    IXMLTransp transp = infNFe->Get_transp();
    ASSERT_EQ(transp->Get_vol()->GetCount(), 1);
    IXMLVol vol = transp->Get_vol()->Get_Item(0);
    ExpectReads({{[&] { return transp->Get_modFrete(); }, "1"},
                 {[&] { return vol->Get_pesoB(); }, "6120.000"},
                 {[&] { return vol->Get_pesoL(); }, "6000.000"},
                 {[&] { return vol->Get_esp(); }, "CABECA"},
                 {[&] { return transp->Get_veicTransp()->Get_placa(); }, "XYZ9A87"},
                 {[&] { return transp->Get_transporta()->Get_UF(); }, "SC"}},
                "transport");
    ASSERT_EQ(transp->Get_reboque()->GetCount(), 1);
    EXPECT_EQ(transp->Get_reboque()->Get_Item(0)->Get_placa(), "RBQ1B23");

    std::vector<std::string> instalments;
    for (IXMLNode node = infNFe->Get_cobr()->Get_dup(); node; node = node->NextSibling())
        if (node->GetNodeName() == "dup")
            instalments.push_back(node->GetChildValue("nDup") + " " + node->GetChildValue("dVenc") + " " +
                                  node->GetChildValue("vDup"));
    EXPECT_EQ(instalments, (std::vector<std::string>{"1 2017-04-19 15275.37", "2 2017-05-19 15275.38"}));

    // Reads of absent fields leave the document as it was loaded.
    const auto count = [](const std::string& xml) {
        std::size_t n = 0;
        for (std::size_t at = xml.find("<xPed"); at != std::string::npos; at = xml.find("<xPed", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(document->GetXML()), 1u);
    EXPECT_FALSE(document->Modified());
}

TEST(NFe310, SignatureInTheXmlSignatureNamespaceBinds)
{
    IXMLDocument document = LoadFixture();
    IXMLTNfeProc nfeProc = GetnfeProc(document);
    IXMLSignatureType signature = nfeProc->Get_NFe()->Get_Signature();
    EXPECT_EQ(signature->GetNamespaceURI(), platform::xml::kXMLDSigNamespace);
    EXPECT_EQ(signature->Get_SignatureValue()->GetText(), "YXNzaW5hdHVyYTMxMA==");
    IXMLReferenceType reference = signature->Get_SignedInfo()->Get_Reference();
    EXPECT_EQ(reference->Get_URI(), "#NFe41170377777777000155550020000456781000045678");
    EXPECT_EQ(reference->Get_DigestValue(), "dGVzdGUzMTA=");
    ASSERT_EQ(reference->Get_Transforms()->GetCount(), 2);
    EXPECT_EQ(reference->Get_Transforms()->Get_Item(0)->Get_Algorithm(),
              "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
    EXPECT_EQ(signature->Get_KeyInfo()->Get_X509Data()->Get_X509Certificate(), "Y2VydGlmaWNhZG8=");

    IXMLInfProt infProt = nfeProc->Get_protNFe()->Get_infProt();
    ExpectReads({{[&] { return infProt->Get_Id(); }, "ID141170000012345"},
                 {[&] { return infProt->Get_dhRecbto(); }, "2017-03-20T08:16:02-03:00"},
                 {[&] { return infProt->Get_nProt(); }, "141170000012345"},
                 {[&] { return infProt->Get_cStat(); }, "100"},
                 {[&] { return infProt->Get_xMotivo(); }, "Autorizado o uso da NF-e"}},
                "protocol");
    EXPECT_EQ(document->GetXML().find("<Signature/>"), std::string::npos);

    // A signature written in the NF-e namespace is not the invoice's signature.
    IXMLDocument misplaced = TXMLDocument::Create();
    misplaced->LoadFromXML("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\"><NFe>"
                           "<Signature><SignatureValue>eA==</SignatureValue></Signature></NFe></nfeProc>");
    IXMLSignatureType created = GetnfeProc(misplaced)->Get_NFe()->Get_Signature();
    EXPECT_EQ(created->GetNamespaceURI(), platform::xml::kXMLDSigNamespace);
    EXPECT_EQ(created->Get_SignatureValue()->GetText(), "");
    EXPECT_NE(misplaced->GetXML().find("<SignatureValue>eA==</SignatureValue>"), std::string::npos);
}

TEST(NFe310, MedicinesAreAListOfTheProduct)
{
    IXMLProd prod = GetnfeProc(LoadFixture())->Get_NFe()->Get_infNFe()->Get_det()->Get_Item(1)->Get_prod();
    IXMLMedList med = prod->Get_med();
    ASSERT_EQ(med->GetCount(), 2);
    EXPECT_EQ(med->Get_Item(0)->Get_nLote(), "L-01");
    EXPECT_EQ(med->Get_Item(1)->Get_dVal(), "2018-12-01");
    EXPECT_EQ(med->Get_Item(1)->Get_vPMC(), "70.00");
    EXPECT_EQ(ErrorOf([&] { med->Get_Item(2); }), "Índice de lista fora do limite (2)");
    EXPECT_EQ(prod->Get_arma()->GetCount(), 0);
    EXPECT_EQ(prod->Get_med(), med);
}

TEST(NFe310, NodesAreNotThoseOfTheOtherLayouts)
{
    IXMLIde ide = GetnfeProc(LoadFixture())->Get_NFe()->Get_infNFe()->Get_ide();
    EXPECT_EQ(ErrorOf([&] { platform::xml::Cast<procNFe_v400::TXMLIde>(ide); }), "O documento XML não é do tipo esperado");
    EXPECT_EQ(platform::xml::Cast<TXMLIde>(ide), ide);
}

TEST(NFe310, RootMustBeNfeProcOfTheNfeNamespace)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<nfeProc xmlns=\"HTTP://WWW.PORTALFISCAL.INF.BR/NFE\" versao=\"3.10\"/>", ""},
        {"<nfeProc versao=\"3.10\"/>", "O documento XML não é do tipo esperado"},
        {"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>", "O documento XML não é do tipo esperado"},
    };
    for (const auto& [xml, error] : cases) {
        IXMLDocument document = TXMLDocument::Create();
        document->LoadFromXML(xml);
        EXPECT_EQ(ErrorOf([&] { GetnfeProc(document)->Get_versao(); }), error) << xml;
    }

    // A document without an element gets an nfeProc of the NF-e namespace, declared on it.
    IXMLDocument empty = TXMLDocument::Create();
    IXMLTNfeProc made = GetnfeProc(empty);
    EXPECT_EQ(made->GetNodeName(), "nfeProc");
    EXPECT_EQ(made->GetNamespaceURI(), TargetNamespace);
    EXPECT_NE(empty->GetXML().find("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\""), std::string::npos);
}

TEST(NFe310, EachClassHasTheMembersOfItsTable)
{
    const MemberCount cases[] = {
        {&TXMLTNfeProc::Info, 3},
        {&TXMLTNFe::Info, 2},
        {&TXMLInfNFe::Info, 18},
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
        {&TXMLTProtNFe::Info, 3},
        {&TXMLInfProt::Info, 9},
        {&TXMLIde::Info, 24},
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
        {&TXMLProd::Info, 30},
        {&TXMLNVEList::Info, 0},
        {&TXMLDI::Info, 12},
        {&TXMLAdi::Info, 5},
        {&TXMLDetExport::Info, 2},
        {&TXMLDetExportList::Info, 0},
        {&TXMLExportInd::Info, 3},
        {&TXMLVeicProd::Info, 24},
        {&TXMLMed::Info, 5},
        {&TXMLMedList::Info, 0},
        {&TXMLArma::Info, 4},
        {&TXMLArmaList::Info, 0},
        {&TXMLComb::Info, 6},
        {&TXMLCIDE::Info, 3},
        {&TXMLImposto::Info, 9},
        {&TXMLICMS::Info, 17},
        {&TXMLICMS00::Info, 6},
        {&TXMLICMS10::Info, 12},
        {&TXMLICMS20::Info, 9},
        {&TXMLICMS30::Info, 10},
        {&TXMLICMS40::Info, 4},
        {&TXMLICMS51::Info, 10},
        {&TXMLICMS60::Info, 4},
        {&TXMLICMS70::Info, 15},
        {&TXMLICMS90::Info, 15},
        {&TXMLICMSPart::Info, 15},
        {&TXMLICMSST::Info, 6},
        {&TXMLICMSSN101::Info, 4},
        {&TXMLICMSSN102::Info, 2},
        {&TXMLICMSSN201::Info, 10},
        {&TXMLICMSSN202::Info, 8},
        {&TXMLICMSSN500::Info, 4},
        {&TXMLICMSSN900::Info, 15},
        {&TXMLTIpi::Info, 7},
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
        {&TXMLImpostoDevol::Info, 2},
        {&TXMLIPI::Info, 1},
        {&TXMLTotal::Info, 3},
        {&TXMLICMSTot::Info, 16},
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
        {&TXMLPag::Info, 3},
        {&TXMLCard::Info, 3},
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
    };
    EXPECT_EQ(std::size(cases), 111u);
    ExpectMemberCounts(cases);
}

}
