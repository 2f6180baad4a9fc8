/*
 * Wires the console's print buttons to their handlers and loads the SQL behind the conference
 * copies of the NF-e, the service note and the CT-e. MontaConsultasImpressao opens nothing: it
 * stores statements and AfterOpen handlers, then calls the builders of the other print queries.
 * The master queries find their documents through TALVO.CLAUSULA_IN, so the matching key has to be
 * filled before one of them is opened, while the detail queries take the id of one document as a
 * parameter. The CT-e master repeats the same columns for five parties, so free functions assemble
 * it from pieces.
 */
#include "edoc/U_eDoc.h"

#include <string>
#include <vector>

using namespace platform::ui;

namespace {

// The block of a CT-e party on the conference copy: name, address, city, postal code, CNPJ or CPF (by
// the entity's kind, or always as a CNPJ), state registration, state, country (the one the CT-e text
// sends) and phone.
std::vector<std::string> ColunasParteDacte(const std::string& Parte, const std::string& A, bool PorTipo)
{
    // With PorTipo the mask is chosen at run time from TIPO_ENTIDADE: 'J' goes through
    // FORMATA_CNPJ and anything else, null included, through FORMATA_CPF. Without it the kind is
    // not looked at, and alias TM simply gives TALVO.FORMATA_CNPJ(TM.CPF_CNPJ).
    const std::string documento =
        PorTipo ? "DECODE(" + A + ".TIPO_ENTIDADE, 'J', TALVO.FORMATA_CNPJ(" + A + ".CPF_CNPJ), TALVO.FORMATA_CPF(" + A +
                      ".CPF_CNPJ))"
                : "TALVO.FORMATA_CNPJ(" + A + ".CPF_CNPJ)";
    // "REMETENTE" and "R" give R.RAZAO_SOCIAL REMETENTE_NOME. NVL2 drops a separator together with
    // its missing part: street Rua A, number 120 and district Centro read "Rua A, 120 - Centro",
    // and without the number "Rua A - Centro". The country hangs on ID_ENTIDADE because the
    // parties come from left joins, and an absent party must not show BRASIL. The last line ends
    // in a comma, so another column has to follow the block.
    return {"       " + A + ".RAZAO_SOCIAL " + Parte + "_NOME,",
            "       " + A + ".ENDERECO || NVL2(" + A + ".NUMERO_ENDERECO, ', ' || " + A + ".NUMERO_ENDERECO, NULL) ||",
            "       NVL2(" + A + ".BAIRRO, ' - ' || " + A + ".BAIRRO, NULL) " + Parte + "_ENDERECO,",
            "       " + A + ".CIDADE " + Parte + "_MUNICIPIO, " + A + ".CEP " + Parte + "_CEP,",
            "       " + documento + " " + Parte + "_CNPJ_CPF,",
            "       " + A + ".RG_INSCRICAO " + Parte + "_IE, " + A + ".UF " + Parte + "_UF, NVL2(" + A +
                ".ID_ENTIDADE, 'BRASIL', NULL) " + Parte + "_PAIS, " + A + ".FONE " + Parte + "_FONE,"};
}

// The master of the CT-e conference: one row per CT-e of the key list and driver.
std::vector<std::string> SqlDacteConferencia()
{
    // The statement is built in three runs: these fixed columns, one block per party, and the rest
    // with the joins. The first two end in a comma, which lets the next run be appended unchanged.
    // A DECODE without a default, such as the one for TIPO_CTE, gives null for a code it does not
    // list, while the payment text falls back to OUTROS.
    std::vector<std::string> sql{
        "SELECT C.ID_CTE, C.MODELO_DOCUMENTO_FISCAL, C.SERIE, C.NUMERO_DOCUMENTO, C.DATA_EMISSAO, C.CHAVE_ACESSO,",
        "       EM.RAZAO_SOCIAL EMITENTE_NOME,",
        "       EM.ENDERECO || ', ' || EM.NUMERO_ENDERECO || ' - ' || EM.CIDADE || ' - ' || EM.UF || ' CEP ' || EM.CEP",
        "       EMITENTE_ENDERECO, EM.FONE EMITENTE_FONE,",
        "       DECODE(C.TIPO_CTE, 0, 'CT-e Normal', 1, 'Complemento de Valores', 2, 'Anulação de Valores', 3,",
        "              'Substitutivo') TIPO_CTE_TEXTO,",
        "       DECODE(C.TIPO_SERVICO, 0, 'Normal', 1, 'Subcontratação', 2, 'Redespacho', 3, 'Redespacho Intermediário',",
        "              4, 'Vinculado ao Multimodal') TIPO_SERVICO_TEXTO,",
        "       DECODE(C.TOMADOR_PAPEL, 0, 'Remetente', 1, 'Destinatário', 2, 'Outros') TOMADOR_TEXTO,",
        "       DECODE(C.FORMA_PAGAMENTO, 0, 'PAGO', 1, 'A PAGAR', 'OUTROS') PAGAMENTO_TEXTO,",
        "       C.CFOP || ' - ' || C.CFOP_DESCRICAO NATUREZA,",
        "       C.MUNICIPIO_INICIO || ' - ' || C.UF_INICIO INICIO_PRESTACAO, C.MUNICIPIO_FIM || ' - ' || C.UF_FIM FIM_PRESTACAO,"};
    // One party of the CT-e: the prefix of its column names, the alias of its ENTIDADE join, and
    // whether its document is masked by the kind of entity.
    struct Parte {
        const char* nome;
        const char* apelido;
        bool porTipo;
    };
    // Five blocks of six lines are added in this order. The vector returned by ColunasParteDacte
    // lives until the inner loop ends, so its strings can be moved out instead of copied. A new
    // party needs an entry here and a join with the same alias below, or the statement names an
    // unknown alias.
    for (const Parte& p : {Parte{"REMETENTE", "R", true}, Parte{"DESTINATARIO", "D", true}, Parte{"EXPEDIDOR", "EX", true},
                           Parte{"RECEBEDOR", "RB", true}, Parte{"TOMADOR", "TM", false}})
        for (std::string& linha : ColunasParteDacte(p.nome, p.apelido, p.porTipo))
            sql.push_back(std::move(linha));
    // The MIN subqueries pick a single id for insurance, cargo and voucher, so these joins do not
    // multiply the CT-e. The driver join is an inner one without such a limit: two drivers give
    // two rows, and a CT-e with no driver gives none. LPAD turns CST '40' into '040' for the
    // lookup, and the cargo quantity 1234.5 leaves as the text '1234,5000'. The parameter manual
    // has to be set before opening: 1 reads key 25, and another value or null reads key 5.
    for (const char* linha : {
             "       C.PRODUTO_PREDOMINANTE, C.VALOR_TOTAL_CARGA, C.CTESUB_VALOR CTESUB_VALOR_DOCUMENTO,",
             "       REPLACE(TO_CHAR(CG.QUANTIDADE, 'FM999999990.0000'), '.', ',') QUANTIDADE_CARGA,",
             "       CG.CODIGO_UNIDADE UNIDADE_CARGA, CG.TIPO_MEDIDA TIPO_MEDIDA_CARGA,",
             "       C.VALOR_PRESTACAO_SERVICO_TOTAL VALOR_PREST_SERVICO_TOTAL, C.VALOR_PRESTACAO_SERV_RECEBER,",
             "       '(' || C.ICMS_CST || ') ' || ST.DESCRICAO SITUACAO_ICMS, C.ICMS_BASE_CALCULO, C.ICMS_ALIQUOTA,",
             "       C.ICMS_VALOR,",
             "       C.ICMS_REDUCAO_BASE ICMS_ALIQUOTA_REDUCAO, 0 VALOR_ICMS_ST, C.RNTRC, C.CIOT,",
             "       DECODE(C.LOTACAO, 0, 'NÃO', 'SIM') MRODO_LOTACAO, C.DATA_PREVISTA_ENTREGA, C.OBSERVACOES_GERAIS,",
             "       NVL2(C.NUMERO_PROTOCOLO, C.NUMERO_PROTOCOLO || ' - ' || TO_CHAR(C.DATA_AUTORIZACAO, 'dd/mm/yyyy HH24:MI:SS'),",
             "            NULL) PROTOCOLO_AUTORIZACAO,",
             "       NVL2(C.NUMERO_PROTOCOLO_CANCELAMENTO, C.NUMERO_PROTOCOLO_CANCELAMENTO || ' - ' ||",
             "            TO_CHAR(C.DATA_CANCELAMENTO, 'dd/mm/yyyy HH24:MI:SS'), NULL) PROTOCOLO_CANCELAMENTO,",
             "       S.NOME_SEGURADORA, S.NUMERO_APOLICE, S.NUMERO_AVERBACAO,",
             "       DECODE(S.RESPONSAVEL_SEGURO, 0, 'Remetente', 1, 'Expedidor', 2, 'Recebedor', 3, 'Destinatário', 4,",
             "              'Emitente do CT-e', 5, 'Tomador de Serviço') RESPONSAVEL_SEGURO,",
             "       VP.CNPJ_FORNECEDOR PEDAGIO_FORNECEDOR, VP.NUMERO_COMPRA PEDAGIO_COMPROVANTE,",
             "       TALVO.FORMATA_CNPJ(VP.CNPJ_PAGADOR) PEDAGIO_RESPONSAVEL,",
             "       M.NOME MOTORISTA_NOME, TALVO.FORMATA_CPF(M.CPF) MOTORISTA_CPF",
             "  FROM TALVO_FIS.CTE C",
             "  LEFT JOIN TALVO_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE",
             "  LEFT JOIN TALVO_VEN.ENTIDADE R ON R.ID_ENTIDADE = C.REMETENTE_ID_ENTIDADE",
             "  LEFT JOIN TALVO_VEN.ENTIDADE D ON D.ID_ENTIDADE = C.DESTINATARIO_ID_ENTIDADE",
             "  LEFT JOIN TALVO_VEN.ENTIDADE EX ON EX.ID_ENTIDADE = C.EXPEDIDOR_ID_ENTIDADE",
             "  LEFT JOIN TALVO_VEN.ENTIDADE RB ON RB.ID_ENTIDADE = C.RECEBEDOR_ID_ENTIDADE",
             // The payer is the sender for role 0, the recipient for roles 1 and 3, else its own entity.
             "  LEFT JOIN TALVO_VEN.ENTIDADE TM ON TM.ID_ENTIDADE =",
             "       CASE WHEN C.TOMADOR_PAPEL = 0 THEN C.REMETENTE_ID_ENTIDADE",
             "            WHEN C.TOMADOR_PAPEL IN (1, 3) THEN C.DESTINATARIO_ID_ENTIDADE ELSE C.TOMADOR_ID_ENTIDADE END",
             // The situation table keys the CST with its origin digit, 0 for a transport service.
             "  LEFT JOIN TALVO_FIS.SITUACAO_TRIBUTARIA ST ON ST.CODIGO_SITUACAO_TRIBUTARIA = LPAD(C.ICMS_CST, 3, '0')",
             // Each CT-e shows its own first insurance row, cargo row and toll voucher.
             "  LEFT JOIN TALVO_FIS.CTE_SEGURO S ON S.ID_CTE_SEGURO =",
             "       (SELECT MIN(S2.ID_CTE_SEGURO) FROM TALVO_FIS.CTE_SEGURO S2 WHERE S2.ID_CTE = C.ID_CTE)",
             "  LEFT JOIN TALVO_FIS.CTE_CARGA CG ON CG.ID_CTE_CARGA =",
             "       (SELECT MIN(G2.ID_CTE_CARGA) FROM TALVO_FIS.CTE_CARGA G2 WHERE G2.ID_CTE = C.ID_CTE)",
             "  LEFT JOIN TALVO_FIS.CTE_VALE_PEDAGIO VP ON VP.ID_CTE_VALE_PEDAGIO =",
             "       (SELECT MIN(V2.ID_CTE_VALE_PEDAGIO) FROM TALVO_FIS.CTE_VALE_PEDAGIO V2 WHERE V2.ID_CTE = C.ID_CTE)",
             "  JOIN TALVO_FIS.CTE_MOTORISTA M ON M.ID_CTE = C.ID_CTE",
             " WHERE C.ID_CTE IN (SELECT CI.NUMERO FROM TALVO.CLAUSULA_IN CI WHERE CI.CHAVE = DECODE(:manual, 1, 25, 5))",
             " ORDER BY C.ID_CTE, M.ID_CTE_MOTORISTA"})
        sql.emplace_back(linha);
    return sql;
}

}

// The print events of the console's buttons and of the print panel.
void TF_eDoc::CriaControlesImpressao()
{
    btnImprime->OnClick = [this](Component* s) { btnImprimeClick(s); };
    btnPreview->OnClick = [this](Component* s) { btnPreviewClick(s); };
    btnComprovante->OnClick = [this](Component* s) { btnComprovanteClick(s); };
    btnComprovantePy->OnClick = [this](Component* s) { btnComprovanteClick(s); };
    btnImprimeNota->OnClick = [this](Component* s) { btnImprimeNotaClick(s); };
    BtnCancelaIntegral->OnClick = [this](Component* s) { BtnCancelaIntegralClick(s); };
    BtnCancelaFormulario->OnClick = [this](Component* s) { BtnCancelaFormularioClick(s); };
    // The documents printout of the print panel is the console's own "Documentos".
    btnDocumentosPy->OnClick = [this](Component* s) {
        // The handler of btnDocumentos is looked up at the click, not copied here, so the order in
        // which the two buttons are wired does not matter. Without a handler there, the click does
        // nothing. The Sender passed on is the button of the print panel.
        if (btnDocumentos->OnClick)
            btnDocumentos->OnClick(s);
    };
}

void TF_eDoc::MontaConsultasImpressao()
{
    // The view delivers dates and amounts as text. SUBSTR turns a yyyy-mm-dd date into dd/mm/yyyy,
    // and TO_NUMBER reads the amounts by the session's decimal settings. The FCP share is taken
    // out of the ICMS: 180 with an FCP of 20 prints 160, and a missing FCP counts as 0. Document
    // type 0 prints as 2, other types as 1. The left joins keep a note without a manifest, whose
    // departure hour is then the database clock at the moment of the query.
    Q_DanfeConferencia.SQL().SetStrings({
        "SELECT V.ID_NOTA_FISCAL, V.FANTASIA_EMIT,",
        "       V.ENDERECO_EMIT || ', ' || V.NUMERO_EMIT || ' - ' || V.BAIRRO_EMIT ENDERECO_EMIT,",
        "       V.MUNICIPIO_EMIT || ' - ' || V.UF_EMIT || ' CEP: ' || V.CEP_EMIT CIDADE_EMIT, 'FONE: ' || V.FONE_EMIT FONE_EMIT,",
        "       V.NUMERO_DOCUMENTO, V.SERIE, DECODE(V.TIPO_DOCUMENTO, 0, 2, 1) TIPO_NOTA,",
        "       V.NOME_DEST, V.INSCRICAO_ESTADUAL_DEST, V.IEST, TALVO.FORMATA_CNPJ(V.CNPJ_CPF_DEST) CNPJ_CPF_DEST,",
        "       V.ENDERECO_DEST || ', ' || V.NUMERO_DEST ENDERECO_DEST, V.BAIRRO_DEST, V.CEP_DEST, V.MUNICIPIO_DEST,",
        "       V.TELEFONE_DEST, V.UF_DEST,",
        "       SUBSTR(V.DATA_EMISSAO, 9, 2) || '/' || SUBSTR(V.DATA_EMISSAO, 6, 2) || '/' || SUBSTR(V.DATA_EMISSAO, 1, 4) DATA_EMISSAO,",
        "       SUBSTR(V.DATA_SAIDA_ENTRADA, 9, 2) || '/' || SUBSTR(V.DATA_SAIDA_ENTRADA, 6, 2) || '/' ||",
        "       SUBSTR(V.DATA_SAIDA_ENTRADA, 1, 4) DATA_SAIDA, NVL(R.HORARIO_SAIDA, TO_CHAR(SYSDATE, 'HH24:MI:SS')) HORA_SAIDA,",
        "       DECODE(V.FORMA_PAGAMENTO, 0, 'PAGAMENTO A VISTA', 1, 'PAGAMENTO A PRAZO', 2, 'OUTROS') PAGAMENTO,",
        "       NVL(TO_NUMBER(V.BASE_CALCULO_ICMS), 0) BASE_ICMS,",
        "       NVL(TO_NUMBER(V.VALOR_ICMS), 0) - NVL(TO_NUMBER(V.VALOR_FCP), 0) VALOR_ICMS,",
        "       NVL(TO_NUMBER(V.BASE_CALCULO_ICMS_ST), 0) BASE_ICMS_ST,",
        "       NVL(TO_NUMBER(V.VALOR_ICMS_ST), 0) - NVL(TO_NUMBER(V.VALOR_FCP_ST), 0) VALOR_ICMS_ST,",
        "       NVL(TO_NUMBER(V.TOTAL_PRODUTOS), 0) VALOR_PRODUTOS, NVL(TO_NUMBER(V.VALOR_FRETE), 0) VALOR_FRETE,",
        "       NVL(TO_NUMBER(V.VALOR_SEGURO), 0) VALOR_SEGURO, NVL(TO_NUMBER(V.VALOR_DESCONTO), 0) VALOR_DESCONTO,",
        "       NVL(TO_NUMBER(V.DESPESAS_ACESSORIAS), 0) OUTRAS_DESPESAS, NVL(TO_NUMBER(V.VALOR_IPI), 0) VALOR_IPI,",
        "       NVL(TO_NUMBER(V.VALOR_TOTAL), 0) VALOR_TOTAL_NOTA, V.XNOME_TRANS NOME_TRANSPORTADOR,",
        "       DECODE(V.MODALIDADE_FRETE, 0, '0-Emitente', 1, '1-Dest/Rem', 2, '2-Terceiros', 9, '9-Sem Frete') MODALIDADE_FRETE,",
        "       V.PLACA, V.UF_PLACA, TALVO.FORMATA_CNPJ(V.CPF_CNPJ_TRANS) CNPJ_CPF_TRANSPORTADOR,",
        "       V.XENDER_TRANS ENDERECO_TRANSPORTADOR, V.XMUN_TRANS MUNICIPIO_TRANSPORTADOR, V.UF UF_TRANSPORTADOR,",
        "       V.IE_TRANS IE_TRANSPORTADOR, V.QUANTIDADE_VOLUMES, V.ESPECIE_VOLUMES, V.MARCA, V.PESO_BRUTO, V.PESO_LIQUIDO,",
        "       V.INFORMACOES_COMPLEMENTARES, V.INFORMACOES_ADICIONAIS_FISCO INFORMACOES_FISCO",
        "  FROM TALVO_NFE.VW_NFE2 V",
        "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = V.ID_NOTA",
        "  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO",
        " WHERE V.ID_NOTA IN (SELECT CI.NUMERO FROM TALVO.CLAUSULA_IN CI WHERE CI.CHAVE = 5)",
        " ORDER BY V.ID_NOTA"});
    // A line whose TIPO_DEVOLUCAO is 'V' shows quantity 0 but keeps its values; elsewhere the
    // commercial quantity and unit win when they are filled. The FCP comes out of both value and
    // rate, so 20 per cent with 2 of FCP shows 18. TRIM removes the blank left over when there is
    // no additional information. CASAS_QUANTIDADE is 4 when the company has no parameter row or
    // leaves the field empty.
    Q_DanfeConferenciaItem.SQL().SetStrings({
        "SELECT I.CODIGO_PRODUTO, TRIM(I.DESCRICAO || ' ' || I.INFORMACOES_ADICIONAIS) DESCRICAO, I.NCM, I.CST_ICMS CST, I.CFOP,",
        "       NVL(I.UNIDADE_COMERCIAL, I.UNIDADE_MEDIDA) UNIDADE,",
        "       CASE WHEN I.TIPO_DEVOLUCAO = 'V' THEN 0 ELSE NVL(I.QUANTIDADE_COMERCIAL, I.QUANTIDADE) END QUANTIDADE,",
        "       TO_NUMBER(I.VALOR_UNITARIO, 'FM99999999990.0000') VALOR_UNITARIO, I.TOTAL_ITEM VALOR_TOTAL, I.BASE_CALCULO_ICMS BASE_ICMS,",
        "       I.VALOR_ICMS - NVL(I.VALOR_FCP, 0) VALOR_ICMS, I.VALOR_IPI, I.ALIQUOTA_ICMS - NVL(I.PERC_FCP, 0) ALIQUOTA_ICMS,",
        "       I.ALIQUOTA_IPI,",
        "       NVL(PV.CASA_DECIMAL_QUANTIDADE_NFE, 4) CASAS_QUANTIDADE",
        "  FROM TALVO_NFE.VW_ITEM_NFE2 I",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = I.ID_NOTA",
        "  LEFT JOIN TALVO_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NS.CODIGO_EMPRESA",
        " WHERE I.ID_NOTA = :id_nota_fiscal",
        " ORDER BY I.ID_ITEM_NOTA"});
    // Bills of zero, and those whose value is null, fail the VDUP test and are left out, so a note
    // may come back with no rows.
    Q_DanfeConferenciaFatura.SQL().SetStrings({
        "SELECT F.NDUP, SUBSTR(F.DVENC, 9, 2) || '/' || SUBSTR(F.DVENC, 6, 2) || '/' || SUBSTR(F.DVENC, 1, 4) DVENC, F.VDUP",
        "  FROM TALVO_NFE.VW_FATURA2 F",
        " WHERE F.ID_NOTA = :id_nota_fiscal",
        "   AND F.VDUP > 0",
        " ORDER BY F.NDUP"});
    // The city hall is the company's own.
    Q_DanfeConferenciaNFSe.SQL().SetStrings({
        "SELECT V.ID_NOTA_FISCAL, V.FANTASIA_EMIT, E.RAZAO_SOCIAL NOME_EMIT,",
        "       'PREFEITURA MUNICIPAL DE ' || UPPER(E.CIDADE) || ' - Nota Fiscal de Serviços Eletrônicos - NFS-e' PREFEITURA,",
        "       V.CEP_EMIT || ' - ' || V.ENDERECO_EMIT || '. ' || V.NUMERO_EMIT || ' - ' || V.BAIRRO_EMIT ENDERECO_EMIT,",
        "       V.MUNICIPIO_EMIT || ' - ' || V.UF_EMIT CIDADE_EMIT, 'Telefone: ' || V.FONE_EMIT FONE_EMIT,",
        "       'Inscr. Estadual/RG: ' || E.INSCRICAO_ESTADUAL IE_EMIT, 'Email: ' || E.MAIL_FATURAMENTO_SAIDA EMAIL_EMIT,",
        "       'CNPJ/CPF: ' || TALVO.FORMATA_CNPJ(V.CNPJ_EMIT) CNPJ_EMIT,",
        "       'Incrição Municipal: ' || E.INSCRICAO_MUNICIPAL IM_EMIT,",
        "       'Código Atividade: ' || NS.CODIGO_ATIVIDADE_SERVICO ATIVIDADE, 'Código: ' || R.NATUREZA NATUREZA,",
        "       V.NUMERO_DOCUMENTO, V.SERIE, NF.NUMERO_DOCUMENTO NUMERO_NFSE, NF.CHAVE_ACESSO, NF.SITUACAO,",
        "       SUBSTR(V.DATA_EMISSAO, 9, 2) || '/' || SUBSTR(V.DATA_EMISSAO, 6, 2) || '/' || SUBSTR(V.DATA_EMISSAO, 1, 4) DATA_EMISSAO,",
        "       V.NOME_DEST, V.ENDERECO_DEST || ', ' || V.NUMERO_DEST ENDERECO_DEST, C.ENDERECO_COBRANCA, V.CEP_DEST,",
        "       V.BAIRRO_DEST, V.MUNICIPIO_DEST, V.UF_DEST, TALVO.FORMATA_CNPJ(V.CNPJ_CPF_DEST) CNPJ_CPF_DEST,",
        "       V.INSCRICAO_ESTADUAL_DEST, NVL(TO_NUMBER(V.VALOR_TOTAL), 0) VALOR_TOTAL_NOTA,",
        "       TALVO.EXTENSO(TO_NUMBER(V.VALOR_TOTAL)) VALOR_TOTAL_EXTENSO,",
        "       NVL(R.VALOR_INSS, 0) VALOR_INSS, NVL(R.VALOR_IRRF, 0) VALOR_IRRF, NVL(R.VALOR_CSLL, 0) VALOR_CSLL,",
        "       NVL(R.VALOR_PIS, 0) VALOR_PIS, NVL(R.VALOR_COFINS, 0) VALOR_COFINS,",
        "       NVL(TO_NUMBER(V.VALOR_TOTAL), 0) - NVL(R.VALOR_INSS, 0) - NVL(R.VALOR_IRRF, 0) - NVL(R.VALOR_CSLL, 0) -",
        "       NVL(R.VALOR_PIS, 0) - NVL(R.VALOR_COFINS, 0) TOTAL_LIQUIDO,",
        "       REPLACE(TO_CHAR(R.ALIQUOTA_ISS, 'FM990.00'), '.', ',') || '%' ALIQUOTAISS, NVL(R.VALOR_ISSQN, 0) VALOR_ISSQN,",
        "       TO_CHAR(ROUND(NVL(TO_NUMBER(V.VALOR_TOTAL), 0) / 100 * 17.59, 2), 'FM999G999G990D00')",
        "       || ' (17,59%) Fonte IBPT' VALOR_APROX_TRIBUTOS,",
        "       V.INFORMACOES_COMPLEMENTARES",
        "  FROM TALVO_NFE.VW_NFE2 V",
        "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = V.ID_NOTA",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = V.ID_NOTA",
        "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = V.CODIGO_EMPRESA",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = V.CODIGO_CLIENTE",
        "  LEFT JOIN (SELECT NI.ID_NOTA_FISCAL, MAX(S.CODIGO_NATUREZA_OPERACAO) NATUREZA,",
        "                    SUM(ROUND(S.VALOR_TOTAL * NVL(S.INSS, 0) / 100, 2)) VALOR_INSS,",
        "                    SUM(ROUND(S.VALOR_TOTAL * NVL(S.IRRF, 0) / 100, 2)) VALOR_IRRF,",
        "                    SUM(ROUND(S.VALOR_TOTAL * NVL(S.CSLL, 0) / 100, 2)) VALOR_CSLL,",
        "                    SUM(ROUND(NVL(S.BASE_PIS, 0) * NVL(S.ALIQUOTA_PIS, 0) / 100, 2)) VALOR_PIS,",
        "                    SUM(ROUND(NVL(S.BASE_COFINS, 0) * NVL(S.ALIQUOTA_COFINS, 0) / 100, 2)) VALOR_COFINS,",
        "                    MAX(S.ALIQUOTA_ISSQN_NFE) ALIQUOTA_ISS,",
        "                    SUM(ROUND(S.VALOR_TOTAL * NVL(S.ALIQUOTA_ISSQN_NFE, 0) / 100, 2)) VALOR_ISSQN",
        "               FROM TALVO_MAT.ITEM_NOTA_SERVICO S",
        "               JOIN TALVO_NFE.ITEM_NOTA NI ON NI.ID_ITEM_NOTA = S.ID_ITEM_NOTA",
        "              GROUP BY NI.ID_NOTA_FISCAL) R ON R.ID_NOTA_FISCAL = V.ID_NOTA",
        " WHERE V.ID_NOTA IN (SELECT CI.NUMERO FROM TALVO.CLAUSULA_IN CI WHERE CI.CHAVE = 5)",
        " ORDER BY V.ID_NOTA"});
    // TOTAL_LIQUIDO is the note's total less INSS, IRRF, CSLL, PIS and COFINS; VALOR_ISSQN is
    // shown but not subtracted. A total of 1000 with 110, 15, 10, 6.50 and 30 withheld leaves
    // 828.50. The subquery R rounds each service item before adding, and NVL makes a note without
    // service items deduct nothing.
    Q_DanfeConferenciaNFSe.AfterOpen = [](platform::db::Dataset& d) {
        // VALOR_APROX_TRIBUTOS is not listed because the query already delivers it as text. The
        // names here must stay equal to the column aliases of the statement.
        for (const char* campo : {"VALOR_TOTAL_NOTA", "VALOR_INSS", "VALOR_IRRF", "VALOR_CSLL", "VALOR_PIS", "VALOR_COFINS",
                                  "TOTAL_LIQUIDO", "VALOR_ISSQN"})
            d.FieldByName(campo).DisplayFormat = "#,0.00";
    };
    Q_DanfeConferenciaItem.AfterOpen = [this](platform::db::Dataset& d) { Q_DanfeConferenciaItemAfterOpen(d); };
    Q_DacteConferencia.SQL().SetStrings(SqlDacteConferencia());
    Q_DacteConferencia.AfterOpen = [this](platform::db::Dataset& d) { Q_DacteConferenciaAfterOpen(d); };
    // A document with an access key is reported as NFe, one without as NF. Characters 26 to 34 of
    // the 44-digit key hold the NF-e number, nine digits with leading zeros, and SUBSTR takes
    // exactly those. Both descriptions are built on each row, so TP_DOC tells which of
    // DESC_DOC_NFE and DESC_NF applies.
    Q_DocDacte.SQL().SetStrings({
        "SELECT NVL2(D.CHAVE_ACESSO, 'NFe', 'NF') TP_DOC, D.CHAVE_ACESSO,",
        "       'CHAVE: ' || D.CHAVE_ACESSO || ' NF ' || SUBSTR(D.CHAVE_ACESSO, 26, 9) DESC_DOC_NFE,",
        "       TALVO.FORMATA_CNPJ(R.CPF_CNPJ) RETIRADA_CNPJ, D.SERIE || '/' || D.NUMERO DESC_NF",
        "  FROM TALVO_FIS.CTE_DOCUMENTO D",
        "  JOIN TALVO_FIS.CTE C ON C.ID_CTE = D.ID_CTE",
        "  LEFT JOIN TALVO_VEN.ENTIDADE R ON R.ID_ENTIDADE = C.REMETENTE_ID_ENTIDADE",
        " WHERE D.ID_CTE = :id_cte",
        " ORDER BY D.ID_CTE_DOCUMENTO"});
    // The freight components come first and a TARIFA line closes the list, held in place by ORDEM.
    // The tariff divides the sum of the components by the cargo: 500 over 20000 in unit '01' is
    // 500 / 20 = 25, because that unit is divided by 1000 first, while '02' is used as it stands.
    // QUANTIDADE > 0 prevents a division by zero. A SUM without GROUP BY returns a row even when
    // no cargo qualifies, so TARIFA is then present with a null value.
    Q_ServicoDacte.SQL().SetStrings({
        "SELECT NOME, VALOR FROM (",
        "SELECT NVL(MT.NOME, TO_CHAR(S.CODIGO_MATERIAL)) NOME, S.VALOR, 1 ORDEM, S.ID_CTE_SERVICO_COMPONENTE SEQ",
        "  FROM TALVO_FIS.CTE_SERVICO_COMPONENTE S",
        "  LEFT JOIN TALVO_MAT.MATERIAL MT ON MT.CODIGO_MATERIAL = S.CODIGO_MATERIAL",
        " WHERE S.ID_CTE = :id_cte",
        "UNION ALL",
        "SELECT 'TARIFA' NOME,",
        "       SUM((SELECT SUM(S2.VALOR) FROM TALVO_FIS.CTE_SERVICO_COMPONENTE S2 WHERE S2.ID_CTE = CG.ID_CTE) /",
        "           DECODE(CG.CODIGO_UNIDADE, '01', CG.QUANTIDADE / 1000, CG.QUANTIDADE)) VALOR, 2 ORDEM, 0 SEQ",
        "  FROM TALVO_FIS.CTE_CARGA CG",
        " WHERE CG.ID_CTE = :id_cte",
        "   AND CG.CODIGO_UNIDADE IN ('01', '02')",
        "   AND CG.QUANTIDADE > 0",
        ") X ORDER BY ORDEM, SEQ"});
    // The GROUP BY has no aggregate and merges identical vehicle rows of the CT-e. Sorting
    // TIPO_RODADO downwards puts '00', the trailers, after the traction vehicles.
    Q_DacteTransportador.SQL().SetStrings({
        "SELECT DECODE(V.TIPO_RODADO, '00', 'Reboque', 'Tração') TIPO_VEICULO,",
        "       DECODE(V.TIPO_RODADO, '00', 'Não Aplicável', '01', 'Truck', '02', 'Toco', '03', 'Cavalo Mecânico', '04',",
        "              'VAN', '05', 'Utilitário', '06', 'Outros') TIPO_RODADO,",
        "       V.PLACA PLACA_VEICULO, V.UF, V.PROPRIETARIO_RNTRC RNTRC_PROPRIETARIO",
        "  FROM TALVO_FIS.CTE_VEICULO V",
        " WHERE V.ID_CTE = :id_cte",
        " GROUP BY V.ID_CTE, V.TIPO_RODADO, V.PLACA, V.UF, V.PROPRIETARIO_RNTRC",
        " ORDER BY V.ID_CTE, V.TIPO_RODADO DESC, V.PLACA, V.UF, V.PROPRIETARIO_RNTRC"});
    MontaConsultasComprovantes();
    MontaConsultasLayout();
    MontaConsultasDocumentoRecebido();
}

void TF_eDoc::Q_DanfeConferenciaItemAfterOpen(platform::db::Dataset&) {}

void TF_eDoc::Q_DacteConferenciaAfterOpen(platform::db::Dataset& DataSet)
{
    // A display format changes what is shown, not the value: 1234.5 stays a number and appears
    // grouped with two decimals. QUANTIDADE_CARGA is not listed because the query has already
    // turned it into text. A column renamed in SqlDacteConferencia has to be renamed here as well.
    for (const char* campo : {"ICMS_BASE_CALCULO", "ICMS_ALIQUOTA", "ICMS_ALIQUOTA_REDUCAO", "ICMS_VALOR", "VALOR_TOTAL_CARGA",
                              "CTESUB_VALOR_DOCUMENTO", "VALOR_PRESTACAO_SERV_RECEBER", "VALOR_PREST_SERVICO_TOTAL"})
        DataSet.FieldByName(campo).DisplayFormat = "#,0.00";
}
