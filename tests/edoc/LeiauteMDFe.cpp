/*
 * Turns a TX2 manifest into a signed MDF-e and then into the authorised document with its
 * protocol. One table describes the whole layout, road modal included, and GeraXml applies it to
 * the block without any group to choose. MDFeAssinado must succeed first: ProcMDFe takes its
 * result together with the same block, from which it reads the key and the environment again.
 */
#include "tests/edoc/LeiauteMDFe.h"


namespace edoc::testing {

namespace {

// Used alike by the signing, the modal check and the final wrapping. The "3.00" here is fixed,
// while the versao attribute of infMDFe comes from the text.
const Modelo kModeloMDFe = {"MDFe", "infMDFe", "mdfeProc", "protMDFe", "chMDFe", "3.00",
                            "http://www.portalfiscal.inf.br/mdfe"};

// The layout's groups in the order of its schema; the rows name the TX2 fields (see TabelaLeiaute).
// The text's groups follow the document's own fields, so most are looked up from the document ("/").
const TabelaLeiaute kInfMDFe = {
    "ide!{",
    "cUF_5!", "tpAmb_6!", "tpEmit_7!", "tpTransp_20", "mod_8!", "serie_9!", "nMDF_10!", "cMDF_11!", "cDV_12!",
    "modal_13!", "dhEmi_14!", "tpEmis_15!", "procEmi_16!", "verProc_17!", "UFIni_18!", "UFFim_19!",
    "infMunCarrega*/infMunCarrega!{", "cMunCarrega_21!", "xMunCarrega_22!", "}",
    "infPercurso*/infPercurso{", "UFPer_24!", "}",
    "dhIniViagem_25",
    "}",
    "emit!{",
    "CNPJ_26", "CPF_26a", "IE_27", "xNome_28!", "xFant_29",
    "enderEmit!{", "xLgr_31!", "nro_32!", "xCpl_33", "xBairro_34!", "cMun_35!", "xMun_36!", "CEP_37", "UF_38!",
    "fone_39", "email_40", "}",
    "}",
    "infModal!{",
    "@versaoModal_42!",
    "rodo*/Rodo!{",
    "infANTT{",
    "RNTRC_rodo_2",
    "infCIOT*/INFCIOT{", "CIOT_rodo_3", "CPF_rodo_160", "CNPJ_rodo_161", "}",
    "valePed{",
    "disp*/disp!{", "CNPJForn_rodo_25!", "CNPJPg_rodo_26", "CPFPg_rodo_26a", "nCompra_rodo_27", "vValePed_rodo_71!",
    "tpValePed_rodo_212", "}",
    "categCombVeic_rodo_213",
    "}",
    "infContratante*/INFCONTRATANTE{", "xNome_210", "CPF_rodo_172", "CNPJ_rodo_173", "idEstrangeiro_211",
    "infContrato{", "NroContrato_219!", "vContratoGlobal_220!", "}", "}",
    "infPag*/infPag{",
    "xNome_185", "CPF_186", "CNPJ_187", "idEstrangeiro_188",
    "Comp*/Comp!{", "tpComp_194!", "vComp_195!", "xComp_196", "}",
    "vContrato_189!", "indAltoDesemp_214", "indPag_190!", "vAdiant_216", "indAntecipaAdiant_217",
    "infPrazo*/infPrazo{", "nParcela_197!", "dVenc_198!", "vParcela_199!", "}",
    "tpAntecip_218",
    "infBanc!{", "codBanco_191", "codAgencia_192", "CNPJIPEF_193", "PIX_215", "}",
    "}",
    "}",
    "veicTracao!{",
    "cInt_rodo_5", "placa_rodo_6!", "RENAVAM_rodo_10", "tara_rodo_7!", "capKG_rodo_8", "capM3_rodo_9",
    "prop{", "CPF_rodo_28", "CNPJ_rodo_29", "RNTRC_rodo_11!", "xNome_rodo_30!", "({", "IE_rodo_31!", "UF_rodo_32!", "}",
    "tpProp_33!", "}",
    "condutor*/condutor!{", "xNome_rodo_13!", "CPF_rodo_14!", "}",
    "tpRod_rodo_34!", "tpCar_rodo_35!", "UF_rodo_36",
    "}",
    "veicReboque*/veicReboque{",
    "cInt_rodo_16", "placa_rodo_17!", "RENAVAM_rodo_21", "tara_rodo_18!", "capKG_rodo_19!", "capM3_rodo_20",
    "prop{", "CPF_rodo_37", "CNPJ_rodo_38", "RNTRC_rodo_22!", "xNome_rodo_39!", "({", "IE_rodo_40!", "UF_rodo_41!", "}",
    "tpProp_42!", "}",
    "tpCar_rodo_43!", "UF_rodo_44",
    "}",
    "}",
    "}",
    "infDoc!{",
    "infMunDescarga*/infMunDescarga!{", "cMunDescarga_46!", "xMunDescarga_47!",
    "infCTe*infCTe{", "chCTe_49!", "SegCodBarra_50", "}",
    "infNFe*infNFe{", "chNFe_58!", "SegCodBarra_59", "}",
    "}",
    "}",
    "seg*/seg{",
    "infResp!{", "respSeg_153!", "CNPJ_154", "CPF_155", "}",
    "infSeg{", "xSeg_156!", "CNPJ_157!", "}",
    "nApol_158",
    ".*NAVER{", "nAver_159!", "}",
    "}",
    "prodPred{",
    "tpCarga_200!", "xProd_201!", "cEAN_202", "NCM_203",
    "infLotacao{", "infLocalCarrega!{", "CEP_204", "}", "infLocalDescarrega!{", "CEP_207", "}", "}",
    "}",
    "tot!{", "qCTe_69", "qNFe_71", "qMDFe_76", "vCarga_73!", "cUnid_74!", "qCarga_75!", "}",
    "lacres*/lacres{", "nLacre_77!", "}",
    "infAdic{", "infAdFisco_79", "infCpl_80", "}",
    "infRespTec{", "CNPJ_179!", "xContato_180!", "email_181!", "fone_182!", "({", "idCSRT_183!", "hashCSRT_184!", "}", "}",
};


}

// Refuses a text without a usable id_3 before building anything, then generates, signs and checks
// the modal. No table of choices is passed to GeraXml, as kInfMDFe has no "#" row; adding one
// would call for that argument, as the CT-e does for its ICMS.
XmlGerado MDFeAssinado(const BlocoTX2& manifesto)
{
    const std::string texto = manifesto.Valor("id_3");
    // "MDFe" has four letters, one more than the CT-e's prefix, so a text of four characters or
    // fewer holds no key.
    if (texto.size() <= 4)
        throw CampoRecusado("id_3", "Campo obrigatório não informado: id_3");
    // Only the characters after the fourth are kept, so "mdfe35..." becomes "MDFe35..." whatever
    // the case of the prefix in the text.
    const std::string id = "MDFe" + texto.substr(4);
    // The version is copied from versao_2, yet the schema named below is always the 3.00 one, so a
    // move to another version means changing the schema paths and kModeloMDFe together.
    const XmlGerado mdfe =
        Assinado(kModeloMDFe, id,
                 GeraXml("infMDFe", {{"versao", manifesto.Valor("versao_2")}, {"Id", id}}, kInfMDFe, manifesto),
                 "mdfe-3.00/mdfe_v3.00.xsd");
    // Checks the road group against the modal's own schema file, once the document itself has been
    // built and signed. The "rodo" name is the tag kInfMDFe writes inside infModal.
    ConfereModal(mdfe, "rodo", kModeloMDFe.ns, "mdfe-3.00/mdfeModalRodoviario_v3.00.xsd");
    return mdfe;
}

// Drops the same four characters from id_3 as MDFeAssinado, so the key matches the signed Id. The
// environment comes from tpAmb_6, the MDF-e's own field number, not the CT-e's tpAmb_17. The
// length is not tested again, and substr throws below four characters, so the block must be one
// MDFeAssinado has accepted.
std::string ProcMDFe(const XmlGerado& mdfe, const BlocoTX2& manifesto, const ProtocoloNFe& protocolo)
{
    return Processado(kModeloMDFe, mdfe, manifesto.Valor("id_3").substr(4), manifesto.Valor("tpAmb_6"), protocolo);
}

}
