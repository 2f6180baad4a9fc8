/*
 * Runs the service-note page of the console, from the grid of notes to the RPS text built for each
 * one. The SQL is put together once, when the page's controls are created, and opened later with
 * the key or note wanted. GerenciarNFSe lists the host's notes under a key, gerenciarNFSe shows
 * those rows, and selecionarNFSe copies the ticked ones under key 1 before reopening the selection
 * query. gerarNFSe turns one note into command and value lines, in one of two layouts chosen by
 * the company's city, and hands the result to gravarTX2NFe.
 */
#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The town whose city hall has a layout of its own.
const char* kCidadeLayoutProprio = "CARVELO";

// Appends to the query's text and never clears it, so a query filled this way must be filled once;
// a second pass would double its statement.
void Linhas(Query& q, std::initializer_list<const char*> linhas)
{
    for (const char* l : linhas)
        q.SQL().Add(l);
}

// The company, its city with the IBGE code, the note's recipient entity, and the service items'
// sums of one note.
const char* kOrigemTagsNFSe =
    "  FROM TALVO_NFE.NOTA_FISCAL N\n"
    "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
    "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA\n"
    "  LEFT JOIN TALVO_FIN.CEP CE ON CE.CEP = E.CEP\n"
    "  LEFT JOIN TALVO_FIN.CIDADE CIE ON CIE.CODIGO_CIDADE = CE.CODIGO_CIDADE\n"
    "  LEFT JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = N.ID_ENTIDADE_DEST\n"
    "  LEFT JOIN TALVO_NFE.PARAMETROS PR ON PR.CODIGO_EMPRESA = NS.CODIGO_EMPRESA\n"
    "  LEFT JOIN TALVO_FIN.PARAMETROS PF ON PF.CODIGO_EMPRESA = NS.CODIGO_EMPRESA\n"
    "  LEFT JOIN (SELECT I.ID_NOTA_FISCAL,\n"
    "                    SUM(ROUND(S.BASE_PIS * S.ALIQUOTA_PIS / 100, 2)) PIS,\n"
    "                    SUM(ROUND(S.BASE_COFINS * S.ALIQUOTA_COFINS / 100, 2)) COFINS,\n"
    "                    SUM(ROUND(S.VALOR_TOTAL * S.CSLL / 100, 2)) CSLL,\n"
    "                    SUM(ROUND(S.VALOR_TOTAL * S.IRRF / 100, 2)) IRRF,\n"
    "                    SUM(ROUND(S.VALOR_TOTAL * S.INSS / 100, 2)) INSS,\n"
    "                    SUM(S.QUANTIDADE) QUANTIDADE, MAX(S.DESCRICAO) DESCRICAO,\n"
    "                    MAX(S.VALOR_UNITARIO) VALOR_UNITARIO, MAX(S.ALIQUOTA_ISSQN_NFE) ALIQUOTA_ISSQN,\n"
    "                    MAX(S.CODIGO_NATUREZA_OPERACAO) NATUREZA\n"
    "               FROM TALVO_NFE.ITEM_NOTA I\n"
    "               JOIN TALVO_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = I.ID_ITEM_NOTA\n"
    "              GROUP BY I.ID_NOTA_FISCAL) T ON T.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
    " WHERE N.ID_NOTA_FISCAL = :id_nota_fiscal\n";

// The test environment's registration, else the company's.
const char* kInscricaoPrestador = "DECODE(PR.IDENTIFICACAO_AMBIENTE_NFE, 2, '555555', E.INSCRICAO_MUNICIPAL)";


// The default layout's row; its last column writes no line.
const std::string kSqlTagsNFSe = std::string(
    "SELECT N.NUMERO_DOCUMENTO \"NumeroRps\", N.SERIE \"SerieRps\", N.DATA_EMISSAO \"DataEmissao\", 6 \"TipoTributacao\",\n"
    "       CIE.CODIGO_IBGE \"CodigoCidadePrestacao\", N.NOME_DEST \"RazaoSocialTomador\", N.LOGRADOURO_DEST \"EnderecoTomador\",\n"
    "       N.NUMERO_DEST \"NumeroTomador\", N.MUNICIPIO_DEST \"DescricaoCidadeTomador\", N.CODIGO_MUNICIPIO_DEST \"CodigoCidadeTomador\",\n"
    "       N.UF_DEST \"UfTomador\", N.PAIS_DEST \"PaisTomador\", N.TELEFONE_DEST \"TelefoneTomador\", N.CEP_DEST \"CepTomador\",\n"
    "       N.BAIRRO_DEST \"BairroTomador\", N.CNPJ_CPF_DEST \"CpfCnpjTomador\", N.INSCRICAO_ESTADUAL_DEST \"InscricaoEstadualTomador\",\n"
    "       ") + kInscricaoPrestador + " \"InscricaoMunicipalPrestador\",\n"
    "       E.RAZAO_SOCIAL \"razaoSocialPrestador\", NS.CODIGO_ATIVIDADE_SERVICO \"CodigoTributacaoMunicipio\",\n"
    "       EN.INSCRICAO_MUNICIPAL \"InscricaoMunicipalTomador\", TO_CHAR(T.PIS, 'FM999999999990.00') \"ValorPis\", TO_CHAR(T.COFINS, 'FM999999999990.00') \"ValorCofins\",\n"
    "       TO_CHAR(T.CSLL, 'FM999999999990.00') \"ValorCsll\", TO_CHAR(T.IRRF, 'FM999999999990.00') \"ValorIr\", TO_CHAR(T.INSS, 'FM999999999990.00') \"ValorInss\", TO_CHAR(T.QUANTIDADE, 'FM999999999990.0000') \"QuantidadeServicos\",\n"
    "       T.DESCRICAO \"DiscriminacaoServico\", TO_CHAR(T.VALOR_UNITARIO, 'FM999999999990.00') \"ValorUnitarioServico\", TO_CHAR(T.ALIQUOTA_ISSQN, 'FM990.00') \"AliquotaISS\",\n"
    "       2 \"IssRetido\", N.ID_NOTA_FISCAL \"idIntegracao\",\n"
    "       :DADOS_IMPRESSAO || '|Observacao=' || NS.OBSERVACOES_CORPO \"dadosimpressao\", N.ID_NOTA_FISCAL\n";

// The row of the town with a layout of its own.
const std::string kSqlTagsNFSeCarvelo = std::string(
    "SELECT N.NUMERO_DOCUMENTO \"Numerort\", N.SERIE \"codigoseriert\", N.DATA_EMISSAO \"DataEmissaoRT\", 0 \"NumeroNfd\",\n"
    "       N.SERIE \"CodSerieDocumento\", T.NATUREZA \"CodNaturezaOperacao\", CIE.CODIGO_IBGE \"CodigoCidade\",\n"
    "       ") + kInscricaoPrestador + " \"InscricaoMunicipalEmissor\",\n"
    "       N.DATA_EMISSAO \"DataEmissao\", N.NOME_DEST \"RazaoTomador\", N.NOME_DEST \"NomeFantasiaTomador\",\n"
    "       N.LOGRADOURO_DEST \"EnderecoTomador\", N.NUMERO_DEST \"NumeroEnderecoTomador\", N.MUNICIPIO_DEST \"CidadeTomador\",\n"
    "       N.UF_DEST \"EstadoTomador\", N.PAIS_DEST \"PaisTomador\", N.TELEFONE_DEST \"FoneTomador\", N.TELEFONE_DEST \"FaxTomador\",\n"
    "       N.CEP_DEST \"CepTomador\", N.BAIRRO_DEST \"BairroTomador\", PF.EMAIL_FINANCEIRO \"EmailTomador\", N.TIPO_DEST \"tppessoa\",\n"
    "       N.CNPJ_CPF_DEST \"CpfCnpjTomador\", N.INSCRICAO_ESTADUAL_DEST \"InscricaoEstadualTomador\",\n"
    "       EN.INSCRICAO_MUNICIPAL \"InscricaoMunicipalTomador\",\n"
    "       NS.OBSERVACOES_CORPO \"Observacao\", '' \"RazaoTransportadora\", '' \"CpfCnpjTransportadora\",\n"
    "       '' \"EnderecoTransportadora\", TO_CHAR(T.PIS, 'FM999999999990.00') \"Pis\", TO_CHAR(T.COFINS, 'FM999999999990.00') \"Cofins\", TO_CHAR(T.CSLL, 'FM999999999990.00') \"Csll\", TO_CHAR(T.IRRF, 'FM999999999990.00') \"Irrf\", TO_CHAR(T.INSS, 'FM999999999990.00') \"Inss\",\n"
    "       '' \"DescDeducoesConstrucao\", 0 \"TotalDeducoesConstrucao\", 'True' \"TributadoNoMunicipio\",\n"
    "       :DADOS_IMPRESSAO DADOSIMPRESSAO, N.ID_NOTA_FISCAL \"idIntegracao\", N.ID_NOTA_FISCAL\n";

}

namespace {

// The printing data of an RPS: its invoice, value, due date or "Parcelado", the amount in words and the
// billing address.
std::vector<std::string> SqlDadosImpressaoNFSe()
{
    // The GROUP BY matters: a note without titles gives no row at all, which gerarNFSe tests with
    // IsEmpty, whereas a bare aggregate would give one row of nulls. Titles of 100.00 and 50.00
    // give ValorTotalLiquido=150.00 and DataVencimentoFatura=Parcelado; a single title gives its
    // own due date.
    return {"SELECT 'NumeroFatura=' || MAX(TR.NUMERO_TITULO) || '|ValorTotalLiquido=' || TO_CHAR(SUM(TR.VALOR), 'FM999999999990.00') ||",
            "       '|DataVencimentoFatura=' ||",
            "       DECODE(COUNT(*), 1, TO_CHAR(MAX(TR.DATA_VENCIMENTO), 'DD/MM/YYYY'), 'Parcelado') ||",
            "       '|PrestacaoServ=xxxxx|ValorExtenso=' || TRIM(TALVO.EXTENSO(SUM(TR.VALOR))) ||",
            "       '|EndCobranca=' || MAX(NVL(CL.ENDERECO_COBRANCA, CL.ENDERECO)) \"DADOSIMPRESSAO\"",
            "  FROM TALVO_MAT.NOTA_SAIDA NS",
            "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT ON RT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA",
            "  JOIN TALVO_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER",
            "  LEFT JOIN TALVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = TR.CODIGO_CLIENTE",
            " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal",
            " GROUP BY NS.ID_NOTA_FISCAL"};
}

}

// Creates the grid, sets up the query behind it and then fills the SQL texts, those of the NFC-e
// page included. No query is opened here; gerenciarNFSe does that once it has a key.
void TF_eDoc::CriaControlesNFSe()
{
    GridNFSe = new DBGrid(this, "GridNFSe", TabSheetNFSe);
    GridNFSe->Left = 2;
    GridNFSe->Top = 2;
    GridNFSe->Width = 868;
    GridNFSe->Height = 180;
    GridNFSe->SetDataSource(&DS_NFSe);
    // Each entry is a field name, a caption and a width. The field names must match the column
    // aliases selected in MontaConsultasNFSe, so rename them in both places.
    GridNFSe->Columns = {
        {"SEL", "Sel", 30},           {"MODELO", "Modelo", 45},          {"SERIE", "Série", 40},
        {"NUMERO_DOCUMENTO", "Número", 70}, {"SITUACAO_NOTA", "Situação", 110}, {"NOME_DEST", "Tomador", 220},
        {"DATA_EMISSAO", "Emissão", 80}, {"VALOR_TOTAL", "Total", 90},      {"CRIACAO", "Criação", 160},
    };
    // SEL is computed by a DECODE and has no table column behind it, so a tick in the grid is held
    // in the cached updates instead of being written straight to the database.
    Q_NFSe.SetCachedUpdates(true);
    Q_NFSe.UpdateObject = &UPD_NFSe;
    Q_NFSe.AfterOpen = [this](platform::db::Dataset& d) { Q_NFSeAfterOpen(d); };
    MontaConsultasNFSe();
    MontaConsultasNFCe();
}

// Fills the texts of the page's queries without opening them. The notes query gets its rows from a
// list of ids stored under a key; the others take the id of a single note.
void TF_eDoc::MontaConsultasNFSe()
{
    // SEL starts at 1 for situations P and D, so those notes come up ticked. The model code comes
    // from the note, else from its order category. The left join on the titles repeats a note once
    // per title, which selecionarNFSe has to allow for.
    Linhas(Q_NFSe, {
        "SELECT DECODE(NF.SITUACAO, 'P', 1, 'D', 1, 0) SEL, NVL(M.CODIGO, MC.CODIGO) MODELO, NS.ESPECIE, NS.SERIE,",
        "       NS.NOTA_SAIDA NUMERO_DOCUMENTO, SUBSTR(TALVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA,",
        "       SUBSTR(TALVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO, CP.DESCRICAO CATEGORIA,",
        "       NF.ID_ENTIDADE_DEST, EN.CODIGO_ENTIDADE CODIGO_ENTIDADE_DEST, NF.NOME_DEST,",
        "       NS.DATA_EMISSAO, NS.DATA_SAIDA DATA_SAIDA_ENTRADA, NS.VALOR_TOTAL,",
        "       NF.CRIACAO_USER || ' ' || TO_CHAR(NF.CRIACAO_DATA, 'dd/mm/yyyy hh24:mi:ss') CRIACAO,",
        "       NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NF.SITUACAO, NS.CODIGO_EMPRESA, NF.TIPO_DOCUMENTO,",
        "       NF.FORMA_EMISSAO, NS.SEQUENCIAL_NOTA_SAIDA, NF.CRIACAO_USER USUARIO_CRIACAO,",
        "       TR.SEQUENCIAL_TITULO_RECEBER, NULL LINHA_DIGITAVEL",
        "  FROM TALVO.CLAUSULA_IN CI",
        "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = CI.NUMERO",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
        "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD",
        "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO",
        "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD MC ON MC.ID_MODELO_DOCUMENTO_EFD = CP.ID_MODELO_DOCUMENTO_EFD",
        "  LEFT JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = NF.ID_ENTIDADE_DEST",
        "  LEFT JOIN TALVO_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA",
        " WHERE CI.CHAVE = :id_nota_fiscal",
        " ORDER BY NS.ESPECIE, NS.SERIE, NS.NOTA_SAIDA"});
    for (const std::string& l : SqlDadosImpressaoNFSe())
        Q_DadosImpressaoNFSe.SQL().Add(l);
    // The city test continues the WHERE clause that ends kOrigemTagsNFSe, so it must start with
    // AND. Taxes in that shared part are rounded per item before they are summed: two items of
    // 0.335 give 0.34 + 0.34 = 0.68, not 0.67.
    Q_TagsNFSe.SQL().SetText(kSqlTagsNFSe + kOrigemTagsNFSe + "   AND NOT UPPER(E.CIDADE) = 'CARVELO'");
    // The complement of the test above: for a given company city at most one of the two tag
    // queries returns a row.
    Q_TagsNFSeCarvelo.SQL().SetText(kSqlTagsNFSeCarvelo + kOrigemTagsNFSe + "   AND UPPER(E.CIDADE) = 'CARVELO'");
    // COUNT(*) OVER () repeats the total number of titles on every row, so gerarNFSe can tell from
    // the first row whether the note is paid in instalments. The values come as text with a
    // decimal point whatever the session's locale.
    Linhas(Q_FaturaNFSe, {"SELECT TO_CHAR(TR.VALOR, 'FM999999999990.00') VALOR, TR.NUMERO_TITULO,",
                          "       TO_CHAR(TR.DATA_VENCIMENTO, 'DD/MM/YYYY') DATA_VENCIMENTO, COUNT(*) OVER () CONT",
                          "  FROM TALVO_MAT.NOTA_SAIDA NS",
                          "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT ON RT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA",
                          "  JOIN TALVO_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER",
                          " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal",
                          " ORDER BY TR.DATA_VENCIMENTO, TR.NUMERO_TITULO"});
    Linhas(Q_ItensNFSeCarvelo,
           {"SELECT TO_CHAR(S.QUANTIDADE, 'FM999999999990.0000') \"Quantidade\", S.DESCRICAO \"Descricao\",",
            "       NS.CODIGO_ATIVIDADE_SERVICO \"Codatividade\", TO_CHAR(S.VALOR_UNITARIO, 'FM999999999990.00') \"ValorUnitario\",",
            "       TO_CHAR(S.ALIQUOTA_ISSQN_NFE, 'FM990.00') \"Aliquota\", 'False' \"ImpostoRetido\"",
            "  FROM TALVO_MAT.NOTA_SAIDA NS",
            "  JOIN TALVO_NFE.ITEM_NOTA I ON I.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL",
            "  JOIN TALVO_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = I.ID_ITEM_NOTA",
            " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal",
            " ORDER BY S.SEQUENCIAL_ITEM_NOTA_SERVICO"});
}

// Shows the console on the notes listed under a key and returns when the window is closed. The
// list must be filled before the call, as GerenciarNFSe does.
void TF_eDoc::gerenciarNFSe(int id_nota_fiscal)
{
    MostraPagina(TabSheetNFSe);
    btnExportaRomaneioExcel->Visible = false;
    btnComprovante->Visible = false;
    Q_NFSe.Close();
    // Despite the parameter's name this is the key of the id list, compared with CI.CHAVE, and not
    // the id of a note.
    Q_NFSe.ParamByName("id_nota_fiscal").SetValue(Variant(id_nota_fiscal));
    Q_NFSe.Open();
    Panel4->Visible = true;
    // With nothing listed the user gets a warning and the method ends before ShowModal, so the
    // window is not opened.
    if (Q_NFSe.IsEmpty()) {
        MessageDlg("Nenhum documento eletrônico (Próprio) a ser gerenciado", MsgDlgType::Warning, mbOK);
        return;
    }
    // Must come before the reading of Q_Parametros for the contingency reasons below.
    setarParametrosEDoc();
    VerificaVencimentoCertificado("nfse");
    carregarMotivosContingencia(Q_Parametros.FieldByName("EDOC_MOTIVOS_CONTINGENCIA").AsString());
    const bool utiliza = UtilizaNFe();
    Panel1->Visible = utiliza;
    Pnl_Impressao->Visible = !utiliza;
    // Without Panel1 the form shrinks by that panel's height: a panel of 57 pixels would give 607
    // - 57 = 550.
    Height = utiliza ? 600 : 607 - Panel1->Height;
    if (!utiliza)
        BtnCancelaFormulario->Enabled = false;
    carregarModosNFSe();
    ShowModal();
    if (Q_NFSe.Active() && !Q_NFSe.IsEmpty())
        Q_NFSe.Edit();
    carregarModosNFSe();
}

// True only when the tab is both visible and the active page; a hidden tab does not count even if
// the page control still points to it.
bool TF_eDoc::abaNFSeAtiva()
{
    return TabSheetNFSe->TabVisible && PageControl1->ActivePage() == TabSheetNFSe;
}

// Rebuilds the list under key 1 from the ticked rows and returns the reopened selection query. The
// query is a member of the form, so the caller does not own it, and the next call closes and
// reopens it. If the grid's query is closed, the list stays empty.
Query& TF_eDoc::selecionarNFSe()
{
    U_TALVO::LimpaClausulaIn(1);
    if (Q_NFSe.Active()) {
        // A tick still being edited is posted first, otherwise the row the user has just changed
        // could be read with its old value.
        if (Q_NFSe.State() != platform::db::DatasetState::Browse)
            Q_NFSe.Post();
        // The scan moves the cursor through the whole dataset. The bookmark brings the user back
        // to the same row, and the disabled controls keep the grid from following along.
        const auto marca = Q_NFSe.GetBookmark();
        Q_NFSe.DisableControls();
        // A note with several titles has a row per title and goes once into the selection.
        std::vector<double> notas;
        for (Q_NFSe.First(); !Q_NFSe.Eof(); Q_NFSe.Next()) {
            const double id = Q_NFSe.FieldByName("ID_NOTA_FISCAL").AsFloat();
            // One ticked row is enough to select its note. A note with two titles, both rows
            // ticked, is inserted at the first and found in the vector at the second.
            if (Q_NFSe.FieldByName("SEL").AsString() == "1" && std::find(notas.begin(), notas.end(), id) == notas.end()) {
                notas.push_back(id);
                U_TALVO::InsereClausulaIn(1, Variant(id));
            }
        }
        Q_NFSe.GotoBookmark(marca);
        Q_NFSe.EnableControls();
    }
    // Reopened only after the list is complete, since an open query would keep the rows of the
    // previous selection.
    Q_NFeSelecionada.Close();
    Q_NFeSelecionada.Open();
    return Q_NFeSelecionada;
}

void TF_eDoc::carregarModosNFSe()
{
    // The whole list is replaced, so the two calls in gerenciarNFSe still leave a single entry.
    comboModo->Items = {"Normal"};
}

// Adds the printer line, or nothing at all when impressoraEDoc gives null.
void TF_eDoc::incluirImpressoraNFSe(std::vector<std::string>& Lista)
{
    const Variant impressora = impressoraEDoc();
    if (!impressora.IsNull())
        Lista.push_back("IMPRESSORA=" + impressora.AsString());
}

// The RPS of one note in the company city's layout; the text is kept in the note.
void TF_eDoc::gerarNFSe(TNFe& rNFe)
{
    // Starting from an empty list lets the same note be generated again without piling up the
    // earlier lines.
    rNFe.NFe.clear();
    rNFe.NFe.push_back("INCLUIRRPS");
    const Variant id(rNFe.id_nota);
    // Closing first makes the reopened query run with the new note id. Any other parameter has to
    // be set before this is called, as is done for DADOS_IMPRESSAO.
    const auto abre = [&](Query& q) {
        q.Close();
        q.ParamByName("id_nota_fiscal").SetValue(id);
        q.Open();
    };
    abre(Q_DadosImpressaoNFSe);
    const Variant dados =
        Q_DadosImpressaoNFSe.IsEmpty() ? Variant::Null() : Q_DadosImpressaoNFSe.FieldByName("DADOSIMPRESSAO").AsVariant();
    Q_DadosImpressaoNFSe.Close();
    // This choice has to agree with the city tests in the SQL: the tag query of the other layout
    // returns no row for the company, and no fields would be added.
    const bool layoutProprio = Q_Parametros.FieldByName("CIDADE").AsString() == kCidadeLayoutProprio;
    Query& tags = layoutProprio ? Q_TagsNFSeCarvelo : Q_TagsNFSe;
    tags.Close();
    // The default layout joins this value to '|Observacao=', so missing data becomes a blank in
    // front of it. The town's layout selects it as a column by itself and takes the null.
    tags.ParamByName("DADOS_IMPRESSAO").SetValue(dados.IsNull() ? (layoutProprio ? Variant::Null() : Variant(" ")) : dados);
    abre(tags);
    if (!tags.IsEmpty())
        U_eDoc::incluirCamposTX2(rNFe.NFe, tags);
    tags.Close();
    incluirImpressoraNFSe(rNFe.NFe);
    // The order of the lines differs by layout. The default one puts the e-mail lines inside the
    // RPS, before SALVARRPS; the town's one saves the RPS first, then adds invoices and services,
    // and ends with the e-mail lines.
    if (!layoutProprio) {
        incluirEmailNFSe(rNFe.NFe, rNFe.id_nota);
        rNFe.NFe.push_back("SALVARRPS");
    } else {
        rNFe.NFe.push_back("SALVARRPS");
        abre(Q_FaturaNFSe);
        // A single title is already covered by the printing data, with its number and due date.
        // From two titles on, each one adds a block of five lines, so three titles add fifteen.
        if (!Q_FaturaNFSe.IsEmpty() && Q_FaturaNFSe.FieldByName("CONT").AsInteger() > 1)
            for (; !Q_FaturaNFSe.Eof(); Q_FaturaNFSe.Next())
                rNFe.NFe.insert(rNFe.NFe.end(),
                                {"INCLUIRFATURA", "NumFatura=" + Q_FaturaNFSe.FieldByName("NUMERO_TITULO").AsString(),
                                 "VencimentoFatura=" + Q_FaturaNFSe.FieldByName("DATA_VENCIMENTO").AsString(),
                                 "ValorFatura=" + Q_FaturaNFSe.FieldByName("VALOR").AsString(), "SALVARFATURA"});
        Q_FaturaNFSe.Close();
        abre(Q_ItensNFSeCarvelo);
        // Every service item gets its own block between INCLUIRSERVICO and SALVARSERVICO, in the
        // order of the item sequence.
        for (; !Q_ItensNFSeCarvelo.Eof(); Q_ItensNFSeCarvelo.Next()) {
            rNFe.NFe.push_back("INCLUIRSERVICO");
            U_eDoc::incluirCamposTX2(rNFe.NFe, Q_ItensNFSeCarvelo);
            rNFe.NFe.push_back("SALVARSERVICO");
        }
        Q_ItensNFSeCarvelo.Close();
        incluirEmailNFSe(rNFe.NFe, rNFe.id_nota);
    }
    // Comes last because the list must be complete, in either layout, before it is stored.
    gravarTX2NFe(rNFe);
}

// Adds the recipient, subject and body lines. Without any address it adds nothing, not even the
// subject.
void TF_eDoc::incluirEmailNFSe(std::vector<std::string>& Lista, int id_nota)
{
    const auto [destinatario, numero, transportadora] = lerEmailsNFe(id_nota, ";");
    if (destinatario.empty() && transportadora.empty())
        return;
    // The recipient's address comes first and the carrier's goes in copy. If only the carrier has
    // one, it becomes EmailDestinatario and no EmailCCo line is written.
    Lista.push_back("EmailDestinatario=" + (destinatario.empty() ? transportadora : destinatario));
    if (!destinatario.empty() && !transportadora.empty())
        Lista.push_back("EmailCCo=" + transportadora);
    Lista.push_back("Assunto=NOTA FISCAL DE SERVICO ELETRONICA : " + numero);
    Lista.push_back("Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica ");
}

// C linkage keeps the function's name unmangled so the host can look it up, and default visibility
// exports it even in a build that hides symbols.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

// The host's own window opens the console on the service notes it names ("7801,7802"), listed
// under a key of their own.
TALVO_EXPORT void GerenciarNFSe(const char* Notas)
{
    // Must differ from 1, the key selecionarNFSe clears and refills while the console is open;
    // sharing it would wipe the list the grid was opened on.
    constexpr int kChave = 78;
    // Empties the list on every way out, exceptions included. Being declared before the console,
    // it is destroyed after it.
    struct Limpa {
        ~Limpa() { U_TALVO::LimpaClausulaIn(kChave); }
    } limpa;
    // Ids left under the key by an earlier run would otherwise show up beside the requested notes.
    U_TALVO::LimpaClausulaIn(kChave);
    // The added comma ends the last id like the others: "7801,7802" becomes "7801,7802,". A null
    // pointer counts as empty text, which lists no note and leads to the warning in gerenciarNFSe.
    std::string lista = std::string(Notas ? Notas : "") + ",";
    // Each pass takes the text up to the comma and erases it together with the comma: "7801" is
    // cut off, "7802," remains, and after the second pass no comma is left. Empty pieces, as in
    // "7801,,7802", are skipped.
    for (std::size_t fim; (fim = lista.find(',')) != std::string::npos; lista.erase(0, fim + 1))
        if (const std::string id = U_TALVO::TiraEspacos(lista.substr(0, fim)); !id.empty())
            U_TALVO::InsereClausulaIn(kChave, Variant(platform::text::StrToFloat(id)));
    F_eDoc = Create<TF_eDoc>(nullptr);
    const Owned<TF_eDoc> console(F_eDoc.get());
    console->gerenciarNFSe(kChave);
}
