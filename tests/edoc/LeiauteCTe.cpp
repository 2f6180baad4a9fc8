/*
 * Turns a TX2 block into a signed CT-e 4.00 and, later, into the authorised document with its
 * protocol. The layout is data: GeraXml is given the table of groups and fields, and the ICMS
 * group is chosen by a function that looks at which situation field the text fills. CTeAssinado
 * then passes the result through Assinado and checks the road modal. ProcCTe comes last, taking
 * that signed element with the same block, so that key and environment agree with it.
 */
#include "tests/edoc/LeiauteCTe.h"

namespace edoc::testing {

namespace {

// Shared by the signing, the modal check and the final wrapping, so the three agree on names and
// namespace. CTeAssinado writes "infCte", "4.00" and the "CTe" prefix again by itself, so a change
// here must be made there too.
const Modelo kModeloCTe = {"CTe", "infCte", "cteProc", "protCTe", "chCTe", "4.00", "http://www.portalfiscal.inf.br/cte"};

// The layout's groups in the order of its schema; the rows name the TX2 fields (see TabelaLeiaute),
// most with the layout's tag before "=", the text's names being lower case.
const TabelaLeiaute kInfCte = {
    "ide!{",
    "cUF_5!", "cCT_6!", "CFOP_7!", "natOp_8!", "mod_10!", "serie_11!", "nCT_12!", "dhEmi_13!", "tpImp_14!",
    "tpEmis_15!", "cDV_16!", "tpAmb_17!", "tpCTe=tpCTE_18!", "procEmi_19!", "verProc_20!", "cMunEnv_672!",
    "xMunEnv_673!", "UFEnv_674!", "modal_25!", "tpServ_26!", "cMunIni_27!", "xMunIni_28!", "UFIni=UFini_29!",
    "cMunFim_30!", "xMunFim_31!", "UFFim_32!", "retira_33!", "xDetRetira_34", "indIEToma_1406!",
    "toma3{", "toma=toma_36!", "}",
    "toma4{", "toma=toma_38!", "CNPJ=cnpj_39", "CPF=cpf_40", "IE_41", "xNome_42!", "xFant_43", "fone_44",
    "enderToma!{", "xLgr=xlgr_46!", "nro_47!", "xCpl=xcpl_48", "xBairro_49!", "cMun_50!", "xMun_51!", "CEP=cep_52",
    "UF=uf_53!", "cPais_54", "xPais_55", "}",
    "email_56", "}",
    "({", "dhCont_602!", "xJust_603!", "}",
    "}",
    "compl{", "xCaracAd_59", "xCaracSer_60", "xEmi_61", "xObs_87",
    "ObsCont*/ObsCont{", "@xCampo_89!", "xTexto_90!", "}", "}",
    "emit!{",
    "CNPJ=cnpj_95", "IE=ie_96", "xNome_97!", "xFant_98",
    "enderEmit!{", "xLgr_100!", "nro_101!", "xCpl_102", "xBairro_103!", "cMun_104!", "xMun_105!", "CEP=cep_106",
    "UF=uf_107!", "fone_110", "}",
    "CRT_1573!",
    "}",
    "rem{",
    "CNPJ=cnpj_112", "CPF=cpf_113", "IE=ie_114", "xNome_115!", "xFant_116", "fone_117",
    "enderReme!{", "xLgr_119!", "nro_120!", "xCpl_121", "xBairro_122!", "cMun_123!", "xMun_124!", "CEP=cep_125",
    "UF=uf_126!", "cPais_127", "xPais_128", "}",
    "}",
    "exped{",
    "CNPJ=cnpj_165", "CPF=cpf_166", "IE=ie_167", "xNome_168!", "fone_169",
    "enderExped!{", "xLgr_171!", "nro_172!", "xCpl_173", "xBairro_174!", "cMun_175!", "xMun_176!", "CEP_177",
    "UF_178!", "cPais=cpais_179", "xPais_180", "}",
    "}",
    "receb{",
    "CNPJ=cnpj_182", "CPF=cpf_183", "IE=ie_184", "xNome_185!", "fone_186",
    "enderReceb!{", "xLgr_188!", "nro_189!", "xCpl_190", "xBairro_191!", "cMun_192!", "xMun_193!", "CEP_194",
    "UF_195!", "cPais=cpais_196", "xPais_197", "}",
    "}",
    "dest{",
    "CNPJ=cnpj_199", "CPF=cpf_200", "IE=ie_201", "xNome_202!", "fone_203", "ISUF=isuf_204",
    "enderDest!{", "xLgr_206!", "nro_207!", "xCpl_208", "xBairro_209!", "cMun_210!", "xMun_211!", "CEP=cep_212",
    "UF=uf_213!", "cPais_214", "xPais_215", "}",
    "}",
    "vPrest!{", "vTPrest_228!", "vRec_229!", "Comp*/Comp{", "xNome_231!", "vComp_232!", "}", "}",
    "imp!{",
    "#ICMS",
    "infAdFisco_267",
    "ICMSUFFim{", "vBCUFFim_676!", "pFCPUFFim_682!", "pICMSUFFim_677!", "pICMSInter_678!", "vFCPUFFim_683!",
    "vICMSUFFim_680!", "vICMSUFIni_681!", "}",
    "}",
    "infCTeNorm{",
    "infCarga!{", "vCarga_671", "proPred_271!", "xOutCat_272", "infQ*/infQ!{", "cUnid_274!", "tpMed_275!",
    "qCarga_276!", "}", "}",
    "infDoc{",
    "infNFe*/InfNFe{", "chave_156!", "PIN_157", "dPrev_158", "}",
    "infOutros*/InfOutros{", "tpDoc_159!", "descOutros_160", "nDoc_161", "dEmi_162", "vDocFisc_163", "dPrev_164", "}",
    "}",
    "infModal!{", "@versaoModal_636!", "rodo!{", "RNTRC=rntrc_305!", "}", "}",
    "cobr{", "fat{", "nFat=nfat_637", "vOrig_638", "vDesc_639", "vLiq_640", "}", "}",
    "}",
    "infCteComp*/infCTeComp{", "chCTe_509!", "}",
    "infRespTec{", "CNPJ_471!", "xContato_472!", "email_473!", "fone_474!", "({", "idCSRT_475!", "hashCSRT_476!", "}",
    "}",
};

// The ICMS groups repeat the same tags under different field numbers: the base is vBC_610 here,
// vBC_615 in ICMS20 and vBC_626 in ICMS90. A value filled under another group's number is
// therefore not picked up by this table.
const TabelaLeiaute kICMS00 = {"ICMS00!{", "CST=cst_609!", "vBC_610!", "pICMS_611!", "vICMS_612!", "}"};
const TabelaLeiaute kICMS20 = {"ICMS20!{", "CST=cst_613!", "pRedBC_614!", "vBC_615!", "pICMS_616!", "vICMS_617!",
                               "({", "vICMSDeson_522!", "cBenef_523!", "}", "}"};
// Has no rows for base, rate or tax amount, only the situation and the pair for relieved tax and
// its benefit code.
const TabelaLeiaute kICMS45 = {"ICMS45!{", "CST=cst_618!", "({", "vICMSDeson_524!", "cBenef_525!", "}", "}"};
const TabelaLeiaute kICMS60 = {"ICMS60!{", "CST=cst_619!", "vBCSTRet_620!", "vICMSSTRet_621!", "pICMSSTRet_622!",
                               "vCred_623", "({", "vICMSDeson_526!", "cBenef_527!", "}", "}"};
const TabelaLeiaute kICMS90 = {"ICMS90!{", "CST=cst_624!", "pRedBC_625", "vBC_626!", "pICMS_627!", "vICMS_628!",
                               "vCred_629", "({", "vICMSDeson_528!", "cBenef_529!", "}", "}"};
const TabelaLeiaute kICMSOutraUF = {"ICMSOutraUF!{", "CST=cst_630!", "pRedBCOutraUF_631", "vBCOutraUF_632!",
                                    "pICMSOutraUF_633!", "vICMSOutraUF_634!", "({", "vICMSDeson_530!", "cBenef_531!",
                                    "}", "}"};

// The ICMS group is the one whose situation field the text fills.
Escolha EscolheICMS(const BlocoTX2& cte)
{
    // Order decides when a text fills more than one situation field: with both cst_609 and cst_624
    // filled, ICMS00 is chosen. The array is local, but it points to tables of static lifetime, so
    // the pointer returned stays valid. A new group needs its table and a line here.
    const std::pair<const char*, const TabelaLeiaute*> grupos[] = {
        {"cst_609", &kICMS00}, {"cst_613", &kICMS20}, {"cst_618", &kICMS45},
        {"cst_619", &kICMS60}, {"cst_624", &kICMS90}, {"cst_630", &kICMSOutraUF}};
    for (const auto& [campo, tabela] : grupos)
        if (!cte.Valor(campo).empty())
            return {"ICMS", tabela};
    // Reached when none of the six fields is filled. Nothing then tells which group was meant, so
    // the refusal names the first one's field.
    throw CampoRecusado("cst_609", "Campo obrigatório não informado: a situação tributária do ICMS (cst_609)");
}

// The name ties the "#ICMS" row of kInfCte to the function that picks its table, so the two must
// be spelled alike.
const Escolhas kEscolhas = {{{"ICMS", EscolheICMS}}};

}

// Compares the text exactly, so "4.0" or "3.00" gives false. CTeAssinado does not repeat this test
// and writes version 4.00 regardless, so callers have to ask here first.
bool CTeDoLeiaute400(const BlocoTX2& cte)
{
    return cte.Valor("versao_2") == "4.00";
}

// Builds, signs and then checks the modal, in that order; a text without a usable id_3 is refused
// before any XML is made.
XmlGerado CTeAssinado(const BlocoTX2& cte)
{
    const std::string texto = cte.Valor("id_3");
    // The first three characters are taken as the prefix, so a text of three or fewer leaves no
    // key.
    if (texto.size() <= 3)
        throw CampoRecusado("id_3", "Campo obrigatório não informado: id_3");
    // The prefix is replaced rather than trusted to be in the right case: "cte35..." and
    // "CTe35..." both give "CTe35...". The same id goes to the Id attribute and to Assinado, so
    // the two cannot differ.
    const std::string id = "CTe" + texto.substr(3);
    const XmlGerado assinado =
        Assinado(kModeloCTe, id, GeraXml("infCte", {{"versao", "4.00"}, {"Id", id}}, kInfCte, cte, kEscolhas),
                 "cte-4.00/cte_v4.00.xsd");
    // The road modal has a schema file of its own, so it is checked apart from the document, on
    // the element already signed. The "rodo" name matches the group inside infModal in kInfCte.
    ConfereModal(assinado, "rodo", kModeloCTe.ns, "cte-4.00/cteModalRodoviario_v4.00.xsd");
    return assinado;
}

// Cuts the same three characters off id_3 as CTeAssinado does, so the key handed on is the one in
// the signed Id. It does not check the length again, and substr throws on a text shorter than
// three, so call it with a block CTeAssinado has accepted.
std::string ProcCTe(const XmlGerado& assinado, const BlocoTX2& cte, const ProtocoloNFe& protocolo)
{
    return Processado(kModeloCTe, assinado, cte.Valor("id_3").substr(3), cte.Valor("tpAmb_17"), protocolo);
}

}
