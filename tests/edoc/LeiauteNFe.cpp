/*
 * Turns a note's TX2 text into a signed NF-e 4.00 document and, with a protocol, into the
 * processed document on one line. NFeAssinada first checks the key, the totals and the CFOPs
 * against the text, then generates infNFe from a table of rows that mirror the schema, picking the
 * tax groups of each item by its situation code. Assinado wraps that element with an optional
 * supplement and the signature and checks the result against the XSD. Processado takes the signed
 * document and appends the protocol. Text is built one element per line, so each digest is taken
 * after UmaLinha has removed the line breaks. Refusals found here are thrown as CampoRecusado
 * naming a TX2 field.
 */
#include "tests/edoc/LeiauteNFe.h"

#include "hostdb/packages/TalvoNfeChave.h"
#include "platform/net/Base64.h"

#include <openssl/sha.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>

namespace edoc::testing {

namespace {

// Initialised by position, so the order of the strings must follow Modelo's members. The version
// here goes on nfeProc and protNFe, while the versao attribute of infNFe comes from the text's
// versao_A02.
const Modelo kModeloNFe = {"NFe", "infNFe", "nfeProc", "protNFe", "chNFe", "4.00", "http://www.portalfiscal.inf.br/nfe"};

// The layout's groups in the order of its schema; the rows name the TX2 fields (see TabelaLeiaute).
const TabelaLeiaute kInfNFe = {
    "ide!{",
    "cUF_B02!", "cNF_B03!", "natOp_B04!", "mod_B06!", "serie_B07!", "nNF_B08!", "dhEmi_B09!", "dhSaiEnt_B10",
    "tpNF_B11!", "idDest_B11a!", "cMunFG_B12!", "tpImp_B21!", "tpEmis_B22!", "cDV_B23!", "tpAmb_B24!",
    "finNFe_B25!", "indFinal_B25a!", "indPres_B25b!", "indIntermed_B25c", "procEmi_B26!", "verProc_B27!",
    "({", "dhCont_B28!", "xJust_B29!", "}",
    "NFref*PARTE=Nref{",
    "refNFe_BA02",
    "refNF{", "cUF_BA04!", "AAMM_BA05!", "CNPJ_BA06!", "mod_BA07!", "serie_BA08!", "nNF_BA09!", "}",
    "refNFP{", "cUF_BA11!", "AAMM_BA12!", "CNPJ_BA13", "CPF_BA14", "IE_BA15!", "mod_BA16!", "serie_BA17!",
    "nNF_BA18!", "}",
    "refCTe_BA19",
    "refECF{", "mod_BA21!", "nECF_BA22!", "nCOO_BA23!", "}",
    "}",
    "}",
    "emit!{",
    "CNPJ_C02", "CPF_C02a", "xNome_C03!", "xFant_C04",
    "enderEmit!{", "xLgr_C06!", "nro_C07!", "xCpl_C08", "xBairro_C09!", "cMun_C10!", "xMun_C11!", "UF_C12!",
    "CEP_C13!", "cPais_C14", "xPais_C15", "fone_C16", "}",
    "IE_C17!", "IEST_C18", "({", "IM_C19!", "CNAE_C20", "}", "CRT_C21!",
    "}",
    "dest{",
    "CNPJ_E02", "CPF_E03", "idEstrangeiro_E03a", "xNome_E04",
    "enderDest{", "xLgr_E06!", "nro_E07!", "xCpl_E08", "xBairro_E09!", "cMun_E10!", "xMun_E11!", "UF_E12!",
    "CEP_E13", "cPais_E14", "xPais_E15", "fone_E16", "}",
    "indIEDest_E16a!", "IE_E17", "ISUF_E18", "IM_E18a", "email_E19",
    "}",
    "autXML*PARTE=AUTXML{", "CNPJ_GA02", "CPF_GA03", "}",
    "det*ITEM!{",
    "@nItem_H02!",
    "prod!{",
    "cProd_I02!", "cEAN_I03!", "xProd_I04!", "NCM_I05!",
    "({", "CEST_I05c!", "indEscala_I05d", "CNPJFab_I05e", "}",
    "cBenef_I05f",
    "gCred*PARTE=I05G{", "cCredPresumido_I05h!", "pCredPresumido_I05i!", "vCredPresumido_I05j!", "}",
    "EXTIPI_I06", "CFOP_I08!", "uCom_I09!", "qCom_I10!", "vUnCom_I10a!", "vProd_I11!", "cEANTrib_I12!",
    "uTrib_I13!", "qTrib_I14!", "vUnTrib_I14a!", "vFrete_I15", "vSeg_I16", "vDesc_I17", "vOutro_I17a|vOutro_I17",
    "indTot_I17b!",
    "DI*PARTE=DI{",
    "nDI_I19!", "dDI_I20!", "xLocDesemb_I21!", "UFDesemb_I22!", "dDesemb_I23!", "tpViaTransp_I23a!",
    "vAFRMM_I23b", "tpIntermedio_I23c!", "CNPJ_I23d", "CPF_I23d", "UFTerceiro_I23e", "cExportador_I24!",
    "adi*PARTE=ADI!{", "nAdicao_I26", "nSeqAdic_I27!", "cFabricante_I28!", "vDescDI_I29", "nDraw_I29a", "}",
    "}",
    "detExport*PARTE=detExport{",
    "nDraw_I51",
    "exportInd*PARTE=ExportInd{", "nRE_I53!", "chNFe_I54!", "qExport_I55!", "}",
    "}",
    "xPed_I60|xPED_I30", "nItemPed_I61",
    "}",
    "imposto!{",
    "vTotTrib_M02",
    "#ICMS", "#IPI",
    "II{", "vBC_P02!", "vDespAdu_P03!", "vII_P04!", "vIOF_P05!", "}",
    "#PIS", "#COFINS",
    "ICMSUFDest{", "vBCUFDest_NA03!", "vBCFCPUFDest_NA04", "pFCPUFDest_NA05", "pICMSUFDest_NA07!",
    "pICMSInter_NA09!", "pICMSInterPart_NA11!", "vFCPUFDest_NA13", "vICMSUFDest_NA15!", "vICMSUFRemet_NA17!", "}",
    "}",
    "impostoDevol{", "pDevol_UA02!", "IPI!{", "vIPIDevol_UA04!", "}", "}",
    "infAdProd_V01",
    "}",
    "total!{",
    "ICMSTot!{",
    "vBC_W03!", "vICMS_W04!", "vICMSDeson_W04a!", "vFCPUFDest_W04c", "vICMSUFDest_W04e", "vICMSUFRemet_W04g",
    "vFCP_W04h!", "vBCST_W05!", "vST_W06!", "vFCPST_W06a!", "vFCPSTRet_W06b!", "qBCMono_W06b1|qBCMono_W06b", "vICMSMono_W06c",
    "qBCMonoReten_W06c1|qBCMonoReten_W06c", "vICMSMonoReten_W06d", "qBCMonoRet_W06d1|qBCMonoRet_W06d", "vICMSMonoRet_W06e", "vProd_W07!",
    "vFrete_W08!", "vSeg_W09!", "vDesc_W10!", "vII_W11!", "vIPI_W12!", "vIPIDevol_W12a!", "vPIS_W13!",
    "vCOFINS_W14!", "vOutro_W15!", "vNF_W16!", "vTotTrib_W16a",
    "}",
    "retTrib{", "vRetPIS_W24", "vRetCOFINS_W25", "vRetCSLL_W26", "vBCIRRF_W27", "vIRRF_W28", "vBCRetPrev_W29",
    "vRetPrev_W30", "}",
    "}",
    "transp!{",
    "modFrete_X02!",
    "transporta{", "CNPJ_X04", "CPF_X05", "xNome_X06", "IE_X07", "xEnder_X08", "xMun_X09", "UF_X10", "}",
    "retTransp{", "vServ_X12!", "vBCRet_X13!", "pICMSRet_X14!", "vICMSRet_X15!", "CFOP_X16!", "cMunFG_X17!", "}",
    "veicTransp{", "placa_X19!", "UF_X20", "RNTC_X21", "}",
    "reboque{", "placa_X23!", "UF_X24", "RNTC_X25", "}",
    "vol{", "qVol_X27", "esp_X28", "marca_X29", "nVol_X30", "pesoL_X31", "pesoB_X32",
    "lacres{", "nLacre_X34!", "}",
    "}",
    "}",
    "cobr{",
    "fat*COBRANCA{", "nFat_Y03", "vOrig_Y04", "vDesc_Y05", "vLiq_Y06", "}",
    "dup*COBRANCA{", "nDup_Y08", "dVenc_Y09", "vDup_Y10!", "}",
    "}",
    "pag!{",
    "detPag*PARTE=YA!{",
    "indPag_YA01b", "tPag_YA02!", "xPag_YA02a", "vPag_YA03!", "dPag_YA03a", "({", "CNPJPag_YA03c!", "UFPag_YA03d!", "}",
    "card{", "tpIntegra_YA04a|tpIntegra_YA04!", "CNPJ_YA05", "tBand_YA06", "cAut_YA07", "CNPJReceb_YA07a", "}",
    "}",
    "vTroco_YA09",
    "}",
    "infIntermed*PARTE=YB{", "CNPJ_YB02!", "idCadIntTran_YB03|idCadIntTran_YB02!", "}",
    "infAdic{", "infAdFisco_Z02", "infCpl_Z03", "obsCont{", "@xCampo_Z05!", "xTexto_Z06!", "}", "}",
    "exporta{", "UFSaidaPais_ZA02|UFEmbarq_ZA02!", "xLocExporta_ZA03|xLocEmbarq_ZA03!", "xLocDespacho_ZA04", "}",
    "infRespTec{", "CNPJ_ZD02!", "xContato_ZD04!", "email_ZD05!", "fone_ZD06!",
    "({", "idCSRT_ZD08!", "hashCSRT_ZD09!", "}",
    "}",
};

// The ICMS groups by situation (CST) or, for a Simples Nacional emitter, by CSOSN.
const TabelaLeiaute kICMS00 = {"ICMS00!{", "orig_N11!", "CST_N12!", "modBC_N13!", "vBC_N15!", "pICMS_N16!", "vICMS_N17!",
                               "({", "pFCP_N17b!", "vFCP_N17c!", "}", "}"};
// Holds the emitter's own ICMS (N13 to N17) and then the substitution (N18 to N23), each followed
// by its own FCP block. Rows stand in schema order, so moving one changes the order of the
// elements written.
const TabelaLeiaute kICMS10 = {"ICMS10!{", 
    "orig_N11!", "CST_N12!", "modBC_N13!", "vBC_N15!", "pICMS_N16!", "vICMS_N17!",
    "({", "vBCFCP_N17a!", "pFCP_N17b!", "vFCP_N17c!", "}",
    "modBCST_N18!", "pMVAST_N19", "pRedBCST_N20", "vBCST_N21!", "pICMSST_N22!", "vICMSST_N23!",
    "({", "vBCFCPST_N23a!", "pFCPST_N23b!", "vFCPST_N23d!", "}", "}"};
// Unlike kICMS10 it has pRedBC_N14 as a required row and no substitution rows; the deson pair N28a
// and N28 closes the group.
const TabelaLeiaute kICMS20 = {"ICMS20!{", 
    "orig_N11!", "CST_N12!", "modBC_N13!", "pRedBC_N14!", "vBC_N15!", "pICMS_N16!", "vICMS_N17!",
    "({", "vBCFCP_N17a!", "pFCP_N17b!", "vFCP_N17c!", "}",
    "({", "vICMSDeson_N28a!", "motDesICMS_N28!", "}", "}"};
// Only the substitution is written: there are no rows for the emitter's own base, rate or value.
const TabelaLeiaute kICMS30 = {"ICMS30!{", 
    "orig_N11!", "CST_N12!", "modBCST_N18!", "pMVAST_N19", "pRedBCST_N20", "vBCST_N21!", "pICMSST_N22!",
    "vICMSST_N23!", "({", "vBCFCPST_N23a!", "pFCPST_N23b!", "vFCPST_N23d!", "}",
    "({", "vICMSDeson_N28a!", "motDesICMS_N28!", "}", "}"};
// One table for codes 40, 41 and 50. The tag is ICMS40 for the three of them, and CST_N12 carries
// the code that was really sent.
const TabelaLeiaute kICMS40 = {"ICMS40!{", "orig_N11!", "CST_N12!", "({", "vICMSDeson_N28a!", "motDesICMS_N28!", "}", "}"};
// Apart from orig and CST, the rows outside the FCP block carry no "!" here, so a note may send
// just part of the calculation.
const TabelaLeiaute kICMS51 = {"ICMS51!{", 
    "orig_N11!", "CST_N12!", "modBC_N13", "pRedBC_N14", "vBC_N15", "pICMS_N16", "vICMSOp_N16a", "pDif_N16b",
    "vICMSDif_N16c", "vICMS_N17", "({", "vBCFCP_N17a!", "pFCP_N17b!", "vFCP_N17c!", "}", "}"};
// The rows are the amounts withheld earlier (N26 to N27d), not a new calculation; the ICMS block
// and the FCP block are independent of each other.
const TabelaLeiaute kICMS60 = {"ICMS60!{", 
    "orig_N11!", "CST_N12!", "({", "vBCSTRet_N26!", "pST_N26a!", "vICMSSubstituto_N26b", "vICMSSTRet_N27!", "}",
    "({", "vBCFCPSTRet_N27a!", "pFCPSTRet_N27b!", "vFCPSTRet_N27d!", "}", "}"};
// Joins the reduced base of kICMS20 with the substitution rows of kICMS10, and ends with the same
// deson pair as kICMS20.
const TabelaLeiaute kICMS70 = {"ICMS70!{", 
    "orig_N11!", "CST_N12!", "modBC_N13!", "pRedBC_N14!", "vBC_N15!", "pICMS_N16!", "vICMS_N17!",
    "({", "vBCFCP_N17a!", "pFCP_N17b!", "vFCP_N17c!", "}",
    "modBCST_N18!", "pMVAST_N19", "pRedBCST_N20", "vBCST_N21!", "pICMSST_N22!", "vICMSST_N23!",
    "({", "vBCFCPST_N23a!", "pFCPST_N23b!", "vFCPST_N23d!", "}",
    "({", "vICMSDeson_N28a!", "motDesICMS_N28!", "}", "}"};
// The blocks nest here: the FCP rows sit inside the block of the ICMS they belong to, once for the
// own operation and once for the substitution, and either outer block can stand without the other.
const TabelaLeiaute kICMS90 = {"ICMS90!{", 
    "orig_N11!", "CST_N12!",
    "({", "modBC_N13!", "vBC_N15!", "pRedBC_N14", "pICMS_N16!", "vICMS_N17!",
    "({", "vBCFCP_N17a!", "pFCP_N17b!", "vFCP_N17c!", "}", "}",
    "({", "modBCST_N18!", "pMVAST_N19", "pRedBCST_N20", "vBCST_N21!", "pICMSST_N22!", "vICMSST_N23!",
    "({", "vBCFCPST_N23a!", "pFCPST_N23b!", "vFCPST_N23d!", "}", "}",
    "({", "vICMSDeson_N28a!", "motDesICMS_N28!", "}", "}"};
// From here on the groups are keyed by CSOSN_N12a in place of CST_N12.
const TabelaLeiaute kICMSSN101 = {"ICMSSN101!{", "orig_N11!", "CSOSN_N12a!", "pCredSN_N29!", "vCredICMSSN_N30!", "}"};
// Serves codes 102, 103, 300 and 400. orig_N11 has no "!" here, unlike in kICMSSN101, kICMSSN201,
// kICMSSN202 and kICMSSN500.
const TabelaLeiaute kICMSSN102 = {"ICMSSN102!{", "orig_N11", "CSOSN_N12a!", "}"};
// The credit rows N29 and N30 come after the substitution; they are what sets this group apart
// from kICMSSN202.
const TabelaLeiaute kICMSSN201 = {"ICMSSN201!{", 
    "orig_N11!", "CSOSN_N12a!", "modBCST_N18!", "pMVAST_N19", "pRedBCST_N20", "vBCST_N21!", "pICMSST_N22!",
    "vICMSST_N23!", "({", "vBCFCPST_N23a!", "pFCPST_N23b!", "vFCPST_N23d!", "}", "pCredSN_N29!",
    "vCredICMSSN_N30!", "}"};
// Serves codes 202 and 203: the rows of kICMSSN201 without the credit.
const TabelaLeiaute kICMSSN202 = {"ICMSSN202!{", 
    "orig_N11!", "CSOSN_N12a!", "modBCST_N18!", "pMVAST_N19", "pRedBCST_N20", "vBCST_N21!", "pICMSST_N22!",
    "vICMSST_N23!", "({", "vBCFCPST_N23a!", "pFCPST_N23b!", "vFCPST_N23d!", "}", "}"};
// The Simples counterpart of kICMS60, with the same two blocks of withheld amounts.
const TabelaLeiaute kICMSSN500 = {"ICMSSN500!{", 
    "orig_N11!", "CSOSN_N12a!", "({", "vBCSTRet_N26!", "pST_N26a!", "vICMSSubstituto_N26b", "vICMSSTRet_N27!", "}",
    "({", "vBCFCPSTRet_N27a!", "pFCPSTRet_N27b!", "vFCPSTRet_N27d!", "}", "}"};
// Three independent blocks: own ICMS, substitution with its FCP nested inside, and the credit.
const TabelaLeiaute kICMSSN900 = {"ICMSSN900!{", 
    "orig_N11", "CSOSN_N12a!",
    "({", "modBC_N13!", "vBC_N15!", "pRedBC_N14", "pICMS_N16!", "vICMS_N17!", "}",
    "({", "modBCST_N18!", "pMVAST_N19", "pRedBCST_N20", "vBCST_N21!", "pICMSST_N22!", "vICMSST_N23!",
    "({", "vBCFCPST_N23a!", "pFCPST_N23b!", "vFCPST_N23d!", "}", "}",
    "({", "pCredSN_N29!", "vCredICMSSN_N30!", "}", "}"};

// cEnq_O06 stands before the group opens, so it is written as a sibling of IPITrib and not inside
// it. The tax is given either by base and rate (O10, O13) or by quantity and unit value (O11,
// O12), and vIPI_O14 follows in both cases.
const TabelaLeiaute kIPITrib = {"cEnq_O06!", "IPITrib!{", "CST_O09!", "({", "vBC_O10!", "pIPI_O13!", "}", "({", "qUnid_O11!", "vUnid_O12!", "}",
                                "vIPI_O14!", "}"};
// cEnq_O06 again precedes the group; the group itself carries just the situation.
const TabelaLeiaute kIPINT = {"cEnq_O06!", "IPINT!{", "CST_O09!", "}"};
const TabelaLeiaute kPISAliq = {"PISAliq!{", "CST_Q06!", "vBC_Q07!", "pPIS_Q08!", "vPIS_Q09!", "}"};
const TabelaLeiaute kPISQtde = {"PISQtde!{", "CST_Q06!", "qBCProd_Q10!", "vAliqProd_Q11!", "vPIS_Q09!", "}"};
const TabelaLeiaute kPISNT = {"PISNT!{", "CST_Q06!", "}"};
// Accepts either way of calculating, by rate or by quantity, as two separate blocks before the
// value.
const TabelaLeiaute kPISOutr = {"PISOutr!{", "CST_Q06!", "({", "vBC_Q07!", "pPIS_Q08!", "}",
                                "({", "qBCProd_Q10!", "vAliqProd_Q11!", "}", "vPIS_Q09!", "}"};
const TabelaLeiaute kCOFINSAliq = {"COFINSAliq!{", "CST_S06!", "vBC_S07!", "pCOFINS_S08!", "vCOFINS_S11!", "}"};
const TabelaLeiaute kCOFINSQtde = {"COFINSQtde!{", "CST_S06!", "qBCProd_S09!", "vAliqProd_S10!", "vCOFINS_S11!", "}"};
const TabelaLeiaute kCOFINSNT = {"COFINSNT!{", "CST_S06!", "}"};
const TabelaLeiaute kCOFINSOutr = {"COFINSOutr!{", "CST_S06!", "({", "vBC_S07!", "pCOFINS_S08!", "}",
                                   "({", "qBCProd_S09!", "vAliqProd_S10!", "}", "vCOFINS_S11!", "}"};

// One row of a lookup from situation code to layout table. Several codes may point to the same
// table, and the tables are namespace constants, so the pointers stay valid for the whole run.
struct Situacao {
    const char* codigo;
    const TabelaLeiaute* tabela;
};

const Situacao kSituacoesICMS[] = {
    {"00", &kICMS00},      {"10", &kICMS10},      {"20", &kICMS20},      {"30", &kICMS30},
    {"40", &kICMS40},      {"41", &kICMS40},      {"50", &kICMS40},      {"51", &kICMS51},
    {"60", &kICMS60},      {"70", &kICMS70},      {"90", &kICMS90},
};
// Codes that share a layout share a table: 103, 300 and 400 use that of 102, and 203 uses that of
// 202.
const Situacao kSituacoesICMSSN[] = {
    {"101", &kICMSSN101}, {"102", &kICMSSN102}, {"103", &kICMSSN102}, {"300", &kICMSSN102},
    {"400", &kICMSSN102}, {"201", &kICMSSN201}, {"202", &kICMSSN202}, {"203", &kICMSSN202},
    {"500", &kICMSSN500}, {"900", &kICMSSN900},
};
// 00, 49, 50 and 99 are the taxed codes; the remaining ones carry no amounts.
const Situacao kSituacoesIPI[] = {
    {"00", &kIPITrib}, {"49", &kIPITrib}, {"50", &kIPITrib}, {"99", &kIPITrib}, {"01", &kIPINT},
    {"02", &kIPINT},   {"03", &kIPINT},   {"04", &kIPINT},   {"05", &kIPINT},   {"51", &kIPINT},
    {"52", &kIPINT},   {"53", &kIPINT},   {"54", &kIPINT},   {"55", &kIPINT},
};
// PIS and COFINS: 01-02 on a rate, 03 on a quantity, 04-09 not taxed, 49-99 other operations.
const Situacao kSituacoesPIS[] = {
    {"01", &kPISAliq}, {"02", &kPISAliq}, {"03", &kPISQtde}, {"04", &kPISNT},   {"05", &kPISNT},
    {"06", &kPISNT},   {"07", &kPISNT},   {"08", &kPISNT},   {"09", &kPISNT},   {"49", &kPISOutr},
    {"50", &kPISOutr}, {"51", &kPISOutr}, {"52", &kPISOutr}, {"53", &kPISOutr}, {"54", &kPISOutr},
    {"55", &kPISOutr}, {"56", &kPISOutr}, {"60", &kPISOutr}, {"61", &kPISOutr}, {"62", &kPISOutr},
    {"63", &kPISOutr}, {"64", &kPISOutr}, {"65", &kPISOutr}, {"66", &kPISOutr}, {"67", &kPISOutr},
    {"70", &kPISOutr}, {"71", &kPISOutr}, {"72", &kPISOutr}, {"73", &kPISOutr}, {"74", &kPISOutr},
    {"75", &kPISOutr}, {"98", &kPISOutr}, {"99", &kPISOutr},
};
// The same codes, split the same way, as kSituacoesPIS; a code added to one list normally belongs
// in the other too.
const Situacao kSituacoesCOFINS[] = {
    {"01", &kCOFINSAliq}, {"02", &kCOFINSAliq}, {"03", &kCOFINSQtde}, {"04", &kCOFINSNT},   {"05", &kCOFINSNT},
    {"06", &kCOFINSNT},   {"07", &kCOFINSNT},   {"08", &kCOFINSNT},   {"09", &kCOFINSNT},   {"49", &kCOFINSOutr},
    {"50", &kCOFINSOutr}, {"51", &kCOFINSOutr}, {"52", &kCOFINSOutr}, {"53", &kCOFINSOutr}, {"54", &kCOFINSOutr},
    {"55", &kCOFINSOutr}, {"56", &kCOFINSOutr}, {"60", &kCOFINSOutr}, {"61", &kCOFINSOutr}, {"62", &kCOFINSOutr},
    {"63", &kCOFINSOutr}, {"64", &kCOFINSOutr}, {"65", &kCOFINSOutr}, {"66", &kCOFINSOutr}, {"67", &kCOFINSOutr},
    {"70", &kCOFINSOutr}, {"71", &kCOFINSOutr}, {"72", &kCOFINSOutr}, {"73", &kCOFINSOutr}, {"74", &kCOFINSOutr},
    {"75", &kCOFINSOutr}, {"98", &kCOFINSOutr}, {"99", &kCOFINSOutr},
};

// The group of the code in the field; a code the layout does not know refuses the text naming the field.
template <std::size_t N>
const TabelaLeiaute* GrupoDe(const BlocoTX2& bloco, const char* campo, const Situacao (&situacoes)[N])
{
    // The comparison is of whole strings, so "0" does not find "00". Callers test the field for
    // empty first, so a missing code gets its own treatment and does not reach the invalid value
    // message.
    const std::string codigo = bloco.Valor(campo);
    for (const Situacao& s : situacoes)
        if (codigo == s.codigo)
            return s.tabela;
    throw CampoRecusado(campo, std::string("Campo ") + campo + " com valor inválido: '" + codigo + "'");
}

// ICMS is due on each item: with neither code the text is refused. CST_N12 is looked at first, so
// when both codes are sent the CSOSN is not read.
Escolha EscolheICMS(const BlocoTX2& item)
{
    if (!item.Valor("CST_N12").empty())
        return {"ICMS", GrupoDe(item, "CST_N12", kSituacoesICMS)};
    if (!item.Valor("CSOSN_N12a").empty())
        return {"ICMS", GrupoDe(item, "CSOSN_N12a", kSituacoesICMSSN)};
    throw CampoRecusado("CST_N12", "Campo obrigatório não informado: CST_N12");
}

// An IPI group is the item's when any of its fields is sent; then its situation is due.
Escolha EscolheIPI(const BlocoTX2& item)
{
    // These three fields decide whether the item has IPI at all; with all of them empty an empty
    // Escolha goes back.
    if (item.Valor("cEnq_O06").empty() && item.Valor("CST_O09").empty() && item.Valor("vIPI_O14").empty())
        return {};
    // Tested before the lookup so that a missing code is reported as missing and not as an invalid
    // value ''.
    if (item.Valor("CST_O09").empty())
        throw CampoRecusado("CST_O09", "Campo obrigatório não informado: CST_O09");
    return {"IPI", GrupoDe(item, "CST_O09", kSituacoesIPI)};
}

// Unlike ICMS, an item without a PIS situation is not refused here: it yields an empty Escolha. A
// code that is present but unknown still throws in GrupoDe.
Escolha EscolhePIS(const BlocoTX2& item)
{
    return item.Valor("CST_Q06").empty() ? Escolha{} : Escolha{"PIS", GrupoDe(item, "CST_Q06", kSituacoesPIS)};
}

// Same rule as EscolhePIS, on the COFINS code.
Escolha EscolheCOFINS(const BlocoTX2& item)
{
    return item.Valor("CST_S06").empty() ? Escolha{} : Escolha{"COFINS", GrupoDe(item, "CST_S06", kSituacoesCOFINS)};
}

// Ties the "#ICMS", "#IPI", "#PIS" and "#COFINS" rows of kInfNFe to the function that picks the
// group for the item. A new "#" row needs an entry here under the same name.
const Escolhas kEscolhas = {{{"ICMS", EscolheICMS}, {"IPI", EscolheIPI}, {"PIS", EscolhePIS}, {"COFINS", EscolheCOFINS}}};

// SHA-1 gives 20 raw bytes, which Base64 writes as 28 characters. The view is built with an
// explicit length because the digest may contain zero bytes.
std::string Base64Sha1(const std::string& texto)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(texto.data()), texto.size(), digest);
    return platform::net::Base64Encode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}

// Removes just '\n'; spaces and other characters inside values stay. The argument is taken by
// value, so the caller's text keeps its lines.
std::string UmaLinha(std::string texto)
{
    texto.erase(std::remove(texto.begin(), texto.end(), '\n'), texto.end());
    return texto;
}

// Gives the other layouts access to Base64Sha1, which is local to this namespace block. It hashes
// the text exactly as given, so a caller wanting the one-line form must apply UmaLinha first.
std::string Digest(const std::string& texto)
{
    return Base64Sha1(texto);
}

// Builds the Signature block for the element whose Id attribute is id; the Reference URI is that
// id behind "#", so the two must be the same string.
XmlGerado Assinatura(const std::string& id, const std::string& assinado)
{
    // Taken over the one-line form, the form in which the processed document carries the element,
    // so Processado arrives at the same digest for digVal.
    const std::string digest = Digest(UmaLinha(assinado));
    XmlGerado a;
    // The braced list needs a single element type, so plain literals are wrapped in std::string to
    // match the concatenated ones; without the wrapping the loop would not compile.
    for (const std::string& linha : {
             std::string("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"),
             std::string("<SignedInfo>"),
             std::string("<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"),
             std::string("<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"),
             "<Reference URI=\"#" + id + "\">",
             std::string("<Transforms>"),
             std::string("<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"),
             std::string("<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"),
             std::string("</Transforms>"),
             std::string("<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"),
             "<DigestValue>" + digest + "</DigestValue>",
             std::string("</Reference>"),
             std::string("</SignedInfo>"),
             // The loopback manager holds no private key: the value and the certificate are digests of our own.
             "<SignatureValue>" + Digest(digest + id) + "</SignatureValue>",
             std::string("<KeyInfo>"),
             "<X509Data><X509Certificate>" + Digest("certificado " + id) + "</X509Certificate></X509Data>",
             std::string("</KeyInfo>"),
             std::string("</Signature>"),
         })
        AcrescentaLinha(a, linha);
    return a;
}

// Skips whatever precedes the first digit and requires 44 characters from there on: "NFe" plus a
// key has 47, the first digit is at 3, and 47 - 3 = 44.
std::string ChaveDoTexto(const BlocoTX2& nota)
{
    // "NFe" or "NFCe" and the key, whatever the case of the prefix the text gives.
    const std::string texto = nota.Valor("ID_A03");
    const auto digitos = texto.find_first_of("0123456789");
    // Callers index the key by fixed positions without testing its length, so the 44 is guaranteed
    // here. An ID of another length is refused with the same message as an absent one.
    if (digitos == std::string::npos || texto.size() - digitos != 44)
        throw CampoRecusado("ID_A03", "Campo obrigatório não informado: ID_A03");
    return texto.substr(digitos);
}

namespace {

// The caller compares the result's length with the original's to find out whether the field held
// anything but digits.
std::string ChaveSoDigitos(const std::string& texto)
{
    std::string d;
    std::copy_if(texto.begin(), texto.end(), std::back_inserter(d), [](char c) { return c >= '0' && c <= '9'; });
    return d;
}

// Takes the two last digits of the year and the month: "2024-05-17T10:00:00-03:00" gives "24" +
// "05" = "2405". A shorter text comes back unchanged for the caller to judge.
std::string ChaveAnoMes(const std::string& dhEmi)
{
    return dhEmi.size() >= 7 ? dhEmi.substr(2, 2) + dhEmi.substr(5, 2) : dhEmi;
}

// SEFAZ composes the key from the text's fields and refuses a key that is not their concatenation, or whose
// check digit is not the mod-11 digit of the rest. A field the text lacks is refused later as missing.
void ConfereComposicaoDaChave(const BlocoTX2& nota, const std::string& chave)
{
    // The key has one 14-digit slot for the emitter. A CPF has 11 digits and is padded with three
    // zeros on the left; a mismatch is reported as CNPJ_C02 in either case.
    const std::string emitente = nota.Valor("CNPJ_C02").empty() ? nota.Valor("CPF_C02a") : nota.Valor("CNPJ_C02");
    struct Parte {
        const char* campo;
        std::size_t inicio, tamanho;
        std::string valor;
    };
    // Start and length of each field in the key. The slots are contiguous and add up to 44: 2 + 4
    // + 14 + 2 + 3 + 9 + 1 + 8 + 1. Position 34, the emission type, is also what the NFC-e reads
    // to recognise an offline key.
    const Parte partes[] = {
        {"cUF_B02", 0, 2, nota.Valor("cUF_B02")},     {"dhEmi_B09", 2, 4, ChaveAnoMes(nota.Valor("dhEmi_B09"))},
        {"CNPJ_C02", 6, 14, emitente},               {"mod_B06", 20, 2, nota.Valor("mod_B06")},
        {"serie_B07", 22, 3, nota.Valor("serie_B07")}, {"nNF_B08", 25, 9, nota.Valor("nNF_B08")},
        {"tpEmis_B22", 34, 1, nota.Valor("tpEmis_B22")}, {"cNF_B03", 35, 8, nota.Valor("cNF_B03")},
        {"cDV_B23", 43, 1, nota.Valor("cDV_B23")},
    };
    for (const auto& p : partes) {
        const std::string digitos = ChaveSoDigitos(p.valor);
        // Empty, non-numeric and overlong values are passed over, since the layout and the schema
        // deal with them later. The length test also protects the subtraction below, which is
        // unsigned and would wrap round.
        if (p.valor.empty() || digitos.size() != p.valor.size() || digitos.size() > p.tamanho)
            continue;
        // Values are padded with zeros to the width of the slot: serie "1" becomes "001" and is
        // compared with positions 22 to 24.
        if (std::string(p.tamanho - digitos.size(), '0') + digitos != chave.substr(p.inicio, p.tamanho))
            throw CampoRecusado(p.campo, std::string("Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à "
                                                     "concatenação dos campos correspondentes: ") + p.campo);
    }
    // Agreement between cDV_B23 and the last position only shows that the text repeats itself;
    // here the digit is calculated from the first 43 and compared with the 44th.
    if (hostdb::packages::chave::DigitoVerificador(chave.substr(0, 43)) != chave[43])
        throw CampoRecusado("cDV_B23", "Rejeição: Dígito Verificador da chave de acesso composta inválida: cDV_B23");
}

// An amount of the text ("1250.00") in cents, read digit by digit; a text that is no amount is left to the schema.
std::optional<std::int64_t> Centavos(const std::string& valor)
{
    // Without a point find gives npos, and substr(0, npos) takes the whole text as the integer
    // part.
    const auto ponto = valor.find('.');
    const std::string inteiros = valor.substr(0, ponto);
    const std::string decimais = ponto == std::string::npos ? "" : valor.substr(ponto + 1);
    const auto digitos = [](const std::string& t) { return std::all_of(t.begin(), t.end(), ::isdigit); };
    // A sign, an empty integer part (".50") or a third decimal ("1.234") gives no amount; nothing
    // is rounded.
    if (inteiros.empty() || decimais.size() > 2 || !digitos(inteiros) || !digitos(decimais))
        return std::nullopt;
    // A single decimal counts as tenths: "12.5" is 1200 + 5 * 10 = 1250, while "12.05" is 1200 + 5
    // = 1205.
    return std::stoll(inteiros) * 100 + (decimais.empty() ? 0 : std::stoll(decimais) * (decimais.size() == 1 ? 10 : 1));
}

// SEFAZ adds up the items and refuses a total that differs from their sum, naming the total.
void ConfereTotais(const BlocoTX2& nota)
{
    struct Total {
        const char* total;
        const char* item;
        const char* rejeicao;
    };
    // Three totals are compared, in this order, and the first that differs is the one reported.
    const Total totais[] = {
        {"vProd_W07", "vProd_I11", "Rejeição: Total do Produto / Serviço difere do somatório dos itens: vProd_W07"},
        {"vII_W11", "vII_P04", "Rejeição: Total do II difere do somatório dos itens: vII_W11"},
        {"vIPI_W12", "vIPI_O14", "Rejeição: Total do IPI difere do somatório dos itens: vIPI_W12"},
    };
    for (const auto& t : totais) {
        const auto declarado = Centavos(nota.Valor(t.total));
        // A total that is missing or badly written is no mismatch; the layout and the schema
        // refuse it afterwards.
        if (!declarado)
            continue;
        std::int64_t soma = 0;
        // Items with indTot_I17b "0" are left out of the three sums, and an item without the field
        // adds zero. Items of 100.00 and 25.50 give 10000 + 2550 = 12550, which must equal a
        // declared "125.50". Working in cents keeps the comparison exact.
        for (const auto& item : nota.filhos)
            if (item.tipo == "ITEM" && item.Valor("indTot_I17b") != "0")
                soma += Centavos(item.Valor(t.item)).value_or(0);
        if (soma != *declarado)
            throw CampoRecusado(t.total, t.rejeicao);
    }
}

// SEFAZ reads the operation from the CFOP's first digit: 1 to 3 are entries and 5 to 7 exits, which the note's type
// must be, and each pair (1 and 5 within the state, 2 and 6 between states, 3 and 7 with the exterior) asks for the
// destination indicator 1, 2 or 3. A code or indicator outside its domain is left to the layout.
void ConfereCfops(const BlocoTX2& nota)
{
    // Indexed by the destination indicator minus one, so the order must stay interna,
    // interestadual, exterior.
    static const char* const kOperacoes[] = {"operação interna", "operação interestadual", "operação com o exterior"};
    const std::string tpNF = nota.Valor("tpNF_B11");
    const std::string idDest = nota.Valor("idDest_B11a");
    for (const auto& item : nota.filhos) {
        const std::string cfop = item.Valor("CFOP_I08");
        // Child blocks other than items are skipped too. First digit 4 falls between the entries
        // and the exits and belongs to neither.
        if (item.tipo != "ITEM" || cfop.size() != 4 || cfop[0] < '1' || cfop[0] > '7' || cfop[0] == '4')
            continue;
        const int digito = cfop[0] - '0';
        const bool entrada = digito <= 3;
        // tpNF "0" is an entry and "1" an exit; with another value neither condition holds and the
        // direction is not judged.
        if ((tpNF == "0" && !entrada) || (tpNF == "1" && entrada))
            throw CampoRecusado("CFOP_I08", std::string("Rejeição: CFOP de ") + (entrada ? "entrada" : "saída") + " (" +
                                                cfop + ") em NF-e de " + (entrada ? "saída" : "entrada") + ": CFOP_I08");
        // Brings exits down to the scale of the entries: CFOP 6102 has digit 6, and 6 - 4 = 2, so
        // idDest must be 2; 1102 is an entry and asks for 1.
        const std::string destino = std::to_string(entrada ? digito : digito - 4);
        if ((idDest == "1" || idDest == "2" || idDest == "3") && idDest != destino)
            throw CampoRecusado("CFOP_I08", std::string("Rejeição: CFOP de ") + kOperacoes[std::stoi(destino) - 1] +
                                                " (" + cfop + ") e idDest_B11a " + idDest + " diferente de " + destino +
                                                ": CFOP_I08");
    }
}

}

// suplementar, when given, receives the generated infNFe and returns what goes between it and the
// signature; the NFC-e uses it for its QR code, which may need that element's digest. With an
// empty function nothing is inserted.
XmlGerado NFeAssinada(const BlocoTX2& nota, const std::function<XmlGerado(const XmlGerado&)>& suplementar)
{
    // These three checks run before generation, so a text with several problems is refused first
    // by them. They pass over missing fields, which GeraXml then reports.
    ConfereComposicaoDaChave(nota, ChaveDoTexto(nota));
    ConfereTotais(nota);
    ConfereCfops(nota);
    // The prefix is always rewritten as "NFe", even when the text's ID begins with "NFCe", because
    // the Id attribute and the signature's reference use this form.
    const std::string id = "NFe" + ChaveDoTexto(nota);
    const XmlGerado inf =
        GeraXml("infNFe", {{"versao", nota.Valor("versao_A02")}, {"Id", id}}, kInfNFe, nota, kEscolhas);
    return Assinado(kModeloNFe, id, inf, "nfe-4.00/nfe_v4.00.xsd", suplementar ? suplementar(inf) : XmlGerado{});
}

// Expects a document made by Assinado with the same Modelo, as it looks for that model's inner
// element by its tags. Tag names all come from m, so nothing here is specific to the NF-e.
std::string Processado(const Modelo& m, const XmlGerado& assinado, const std::string& chave, const std::string& tpAmb,
                       const ProtocoloNFe& protocolo)
{
    const std::string documento = UmaLinha(assinado.xml);
    // The opening tag is searched without ">" because attributes follow it. The closing one keeps
    // its ">", so "</infNFeSupl>" is not mistaken for "</infNFe>".
    const std::string abre = "<" + m.infTag, fecha = "</" + m.infTag + ">";
    const auto inicio = documento.find(abre);
    const auto fim = documento.find(fecha);
    // The substring covers the element from its opening tag through its closing tag, leaving out
    // the supplement and the signature.
    const std::string digest = Digest(documento.substr(inicio, fim + fecha.size() - inicio));
    // xMotivo is free text and is escaped; the other protocol values are inserted as they are and
    // must already be valid as XML content. The outer UmaLinha also removes line breaks the
    // protocol may bring.
    return UmaLinha("<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + m.procTag + " xmlns=\"" + m.ns + "\" versao=\"" +
                    m.versao + "\">" + documento + "<" + m.protTag + " versao=\"" + m.versao + "\"><infProt><tpAmb>" +
                    tpAmb + "</tpAmb><verAplic>MANAGER-LOCAL-1.0</verAplic><" + m.chaveTag + ">" + chave + "</" +
                    m.chaveTag + "><dhRecbto>" + protocolo.dhRecbto + "</dhRecbto><nProt>" + protocolo.nProt +
                    "</nProt><digVal>" + digest + "</digVal><cStat>" + protocolo.cStat + "</cStat><xMotivo>" +
                    EscapaXml(protocolo.xMotivo) + "</xMotivo></infProt></" + m.protTag + "></" + m.procTag + ">");
}

// The order is fixed: inner element, supplement, signature. The signature is calculated from inf
// alone, so the supplement is not covered by its digest.
XmlGerado Assinado(const Modelo& m, const std::string& id, const XmlGerado& inf, const std::string& esquema,
                   const XmlGerado& suplementar)
{
    XmlGerado documento;
    AcrescentaLinha(documento, "<" + m.docTag + " xmlns=\"" + m.ns + "\">");
    Acrescenta(documento, inf);
    Acrescenta(documento, suplementar);
    Acrescenta(documento, Assinatura(id, inf.xml));
    AcrescentaLinha(documento, "</" + m.docTag + ">");
    // Checked only when complete, since the schema covers the whole document, signature included.
    ConfereEsquema(documento, PastaEsquemas() + "/" + esquema, "do " + m.docTag);
    return documento;
}

// Checks the modal group inside a document against a schema of its own. It relies on campoDaLinha
// having one entry per line of xml, with a group's opening and closing lines recorded as "<tag>"
// and "</tag>".
void ConfereModal(const XmlGerado& documento, const std::string& tag, const std::string& ns, const std::string& esquema)
{
    const auto& campos = documento.campoDaLinha;
    const auto inicio = std::find(campos.begin(), campos.end(), "<" + tag + ">");
    const auto fim = std::find(campos.begin(), campos.end(), "</" + tag + ">");
    // A document without the group has nothing to check here and is not refused.
    if (inicio == campos.end() || fim == campos.end())
        return;
    std::vector<std::string> linhas;
    std::stringstream in(documento.xml);
    for (std::string l; std::getline(in, l);)
        linhas.push_back(l);
    XmlGerado modal;
    // The opening line is rewritten because the extracted group becomes a root element and must
    // declare the namespace itself. The copy therefore starts one line after the original opening
    // and runs through the closing line, and each line keeps its field name.
    AcrescentaLinha(modal, "<" + tag + " xmlns=\"" + ns + "\">", "<" + tag + ">");
    for (auto i = static_cast<std::size_t>(inicio - campos.begin()) + 1;
         i <= static_cast<std::size_t>(fim - campos.begin()); ++i)
        AcrescentaLinha(modal, linhas[i], campos[i]);
    ConfereEsquema(modal, PastaEsquemas() + "/" + esquema, "do modal " + tag);
}

// Key and environment are read again from the text, so nota must be the same text nfe was built
// from.
std::string ProcNFe(const XmlGerado& nfe, const BlocoTX2& nota, const ProtocoloNFe& protocolo)
{
    return Processado(kModeloNFe, nfe, ChaveDoTexto(nota), nota.Valor("tpAmb_B24"), protocolo);
}

}
