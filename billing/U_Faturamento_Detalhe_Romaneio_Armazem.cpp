// The closing dialog's "Expedição Armazém" page: the warehouse's return file imported or undone.
#include "billing/U_Faturamento_Detalhe_Romaneio.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Detalhe_Romaneio_Remessa.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::db::WithQuery;
using platform::text::Variant;
using U_Faturamento_Detalhe_Romaneio::Cria;
using U_Faturamento_Detalhe_Romaneio::CriaCampo;
using U_Faturamento_Detalhe_Romaneio::Vazio;
namespace Remessa = U_Faturamento_Detalhe_Romaneio_Remessa;

namespace {

// The two captions also serve as state: B_importarClick compares the button's caption with
// kImportar to choose between import and undo, so the button must be given no other text.
const char* const kImportar = "&Importar";
const char* const kDesfazerImportar = "Desfazer &Importar";

// The order is a contract. It forms the positional arguments of the VALIDA_ARQUIVO_REMESSA call
// and matches, index by index, the value lists built in ImportaArquivoRemessa. A parameter added
// or moved here must be added or moved in both of those lists.
const char* const kParametrosValidacao[] = {
    "p_sequencial_romaneio", "p_sequencial_pedido",  "p_quantidade_caracteres", "p_codigo_produto",
    "p_quantidade",          "p_peso",               "p_codigo_barras",         "p_linha",
    "p_quantidade_expedido", "p_quantidade_peso",    "p_quantidade_nota",       "p_peso_nota",
    "p_valida_totais",       "p_valida_total_geral"};

// Works only for a query whose SQL names its parameter sequencial_romaneio. Closing first lets the
// new value take effect on Open.
void Reabre(Query& Q, double Romaneio)
{
    Q.Close();
    Q.ParamByName("sequencial_romaneio").SetAsFloat(Romaneio);
    Q.Open();
}

// Binary mode keeps the bytes as they are in the file, carriage returns included, because the same
// text is stored in the manifest and split into lines. A file that can't be opened throws, which
// ends the import through the caller's catch; an empty file gives an empty string.
std::string LeArquivo(const std::string& Arquivo)
{
    std::ifstream entrada(Arquivo, std::ios::binary);
    if (!entrada)
        throw std::runtime_error("Não foi possível ler o arquivo " + Arquivo);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

// Accepts both line endings: "A\r\nB\r\n" and "A\nB" both give A and B, and a final line break
// adds no extra entry. A blank line in the middle is kept as an empty string, so an index plus one
// is still the line number in the file.
std::vector<std::string> Linhas(const std::string& Texto)
{
    std::vector<std::string> linhas;
    std::istringstream entrada(Texto);
    for (std::string linha; std::getline(entrada, linha);) {
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        linhas.push_back(linha);
    }
    return linhas;
}

// Turns an empty string into a null value, so a code or order that is blank in the file is bound
// as NULL.
Variant Texto(const std::string& Valor)
{
    return Valor.empty() ? Variant::Null() : Variant(Valor);
}

}

// Creates the page and gives its queries their SQL; no query is opened here. DBEditNotaEntrada,
// with its data source, and btn_nota_entrada must exist before this runs, because they are moved
// onto the page rather than created. PreparaArmazem later decides whether the page is seen.
void TF_Faturamento_Detalhe_Romaneio::CriaPaginaArmazem()
{
    TabExpedicaoArmazem = Cria<TabSheet>(this, "TabExpedicaoArmazem", PageControl1, "Expedição Armazém");
    TabExpedicaoArmazem->TabVisible = false;
    auto* topo = Cria<Panel>(this, "pnlArmazem", TabExpedicaoArmazem);
    topo->Align = AlignMode::Top;
    topo->Height = 36;
    lblDescArmazem = Cria<Label>(this, "lblDescArmazem", topo);
    B_importar = Cria<Button>(this, "B_importar", topo, kImportar);
    B_importar->Left = 420;
    B_Detalhes = Cria<Button>(this, "B_Detalhes", topo, "&Detalhes");
    B_Detalhes->Left = 560;
    // The return note: its key with the search, then its number and issue date as read.
    pnlNotaRetorno = Cria<Panel>(this, "pnlNotaRetorno", TabExpedicaoArmazem);
    pnlNotaRetorno->Align = AlignMode::Top;
    pnlNotaRetorno->Height = 44;
    DBEditNotaEntrada->SetParent(pnlNotaRetorno);
    btn_nota_entrada->SetParent(pnlNotaRetorno);
    DBEditNumeroNotaEntrada =
        CriaCampo(this, "DBEditNumeroNotaEntrada", pnlNotaRetorno, DBEditNotaEntrada->DataLink.DataSource(), "NOTA_ENTRADA");
    DBEditEmissaoNotaEntrada =
        CriaCampo(this, "DBEditEmissaoNotaEntrada", pnlNotaRetorno, DBEditNotaEntrada->DataLink.DataSource(), "DATA_EMISSAO");
    // Both values are read from the note's record, so they are shown in the button colour and
    // can't be typed over.
    for (DBEdit* lido : {DBEditNumeroNotaEntrada, DBEditEmissaoNotaEntrada}) {
        lido->ReadOnly = true;
        lido->Color = clBtnFace;
    }
    pgcArmazem = Cria<PageControl>(this, "pgcArmazem", TabExpedicaoArmazem);
    pgcArmazem->Align = AlignMode::Client;
    tbsPedidosArmazem = Cria<TabSheet>(this, "tbsPedidosArmazem", pgcArmazem, "Pedidos");
    tbsInconsistencias = Cria<TabSheet>(this, "tbsInconsistencias", pgcArmazem, "Inconsistências");
    grdPedidosArmazem = Cria<DBGrid>(this, "grdPedidosArmazem", tbsPedidosArmazem);
    grdPedidosArmazem->Align = AlignMode::Client;
    grdPedidosArmazem->SetDataSource(&DS_Item_Pedido);
    grdPedidosArmazem->Columns = {{"NUMERO_PEDIDO", "Pedido", 64, TextAlign::Left, true, true},
                                  {"CODIGO_PRODUTO", "Produto", 64, TextAlign::Left, true, true},
                                  {"DESCRICAO", "Descrição", 200, TextAlign::Left, true, true},
                                  {"QUANTIDADE_EXPEDIDO", "Quantidade", 80, TextAlign::Right, true, true},
                                  {"QUANTIDADE_PESO", "Volume", 80, TextAlign::Right, true, true},
                                  {"CODIGO_UNIDADE_MEDIDA", "Und", 40, TextAlign::Left, true, true},
                                  {"QUANTIDADE_PESO_BRUTO", "Peso Bruto", 80, TextAlign::Right, true, true}};
    auto* totais = Cria<Panel>(this, "pnlTotaisArmazem", tbsPedidosArmazem);
    totais->Align = AlignMode::Bottom;
    totais->Height = 30;
    DBEditPesoTotalArmazem = CriaCampo(this, "DBEditPesoTotalArmazem", totais, &DS_TotalItem, "QUANTIDADE_QUILOS");
    DBEditValorTotalArmazem = CriaCampo(this, "DBEditValorTotalArmazem", totais, &DS_TotalItem, "VALOR_TOTAL");
    int esquerda = 8;
    // Each pair takes 220 pixels: the first label starts at 8 with its edit from 78 to 188, the
    // second label at 228 with its edit from 298 to 408.
    for (const auto& [total, rotulo] : {std::pair{DBEditPesoTotalArmazem, "Peso Total"},
                                        std::pair{DBEditValorTotalArmazem, "Valor Total"}}) {
        auto* label = Cria<Label>(this, total->Name() + "_Label", totais, rotulo);
        label->Left = esquerda;
        label->Top = 8;
        total->Left = esquerda + 70;
        total->Top = 4;
        total->Width = 110;
        total->ReadOnly = true;
        total->Color = clBtnFace;
        esquerda += 220;
    }
    // The manifest's items boarded without reader on its active orders: their value by the unit
    // (kilos priced by the net weight, the others by the shipped quantity), net and gross kilos.
    Q_TotalItem.SQL().SetStrings(
        {"SELECT NVL(SUM(CASE WHEN PR.CODIGO_UNIDADE_MEDIDA = 'KG' ",
         "                    THEN ROUND(NVL(I.QUANTIDADE_PESO, 0) * NVL(I.VALOR_UNITARIO, 0), 2) ",
         "                    ELSE ROUND(NVL(I.QUANTIDADE_EXPEDIDO, 0) * NVL(I.VALOR_UNITARIO, 0), 2) END), 0) VALOR_TOTAL, ",
         "       NVL(SUM(I.QUANTIDADE_PESO), 0) QUANTIDADE_QUILOS, NVL(SUM(I.QUANTIDADE_PESO_BRUTO), 0) QUANTIDADE_QUILOS_BRUTO ",
         "  FROM TALVO_VEN.ITEM_PEDIDO I ",
         "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
         "  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
         " WHERE P.SEQUENCIAL_ROMANEIO = :sequencial_romaneio AND P.SITUACAO = 'A' ",
         "   AND I.MODO_EMBARQUE = 'B' "});
    // Runs at each opening, so the formats are set again whenever Reabre reads the totals anew.
    Q_TotalItem.AfterOpen = [](Dataset& D) {
        D.FieldByName("VALOR_TOTAL").DisplayFormat = ",0.00";
        for (const char* quilos : {"QUANTIDADE_QUILOS", "QUANTIDADE_QUILOS_BRUTO"})
            D.FieldByName(quilos).DisplayFormat = ",0.000";
        D.First();  // the totals' edits show the formats
    };
    grdInconsistencias = Cria<DBGrid>(this, "grdInconsistencias", tbsInconsistencias);
    grdInconsistencias->Align = AlignMode::Client;
    grdInconsistencias->SetDataSource(&DS_Inconsistencias);
    grdInconsistencias->Columns = {{"TIPO", "Tipo", 40}, {"DESCRICAO", "Descrição", 500, TextAlign::Left, true, true}};

    // Reads only the stored file, whose presence is what AtualizaPaginaArmazem takes as
    // "imported".
    Q_Romaneio.SQL().SetStrings({"SELECT ARQUIVO_IMPORTADO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :sequencial_romaneio"});
    // The inner joins return no row for a warehouse without a return layout, or with a layout that
    // has no fields; B_importarClick reports that case before a file is chosen.
    Q_LayoutRetornoArmazenagem.SQL().SetStrings(
        {"SELECT C.*, SUM(C.TAMANHO) OVER () TAMANHO_LINHA ",
         "  FROM TALVO_VEN.ARMAZEM_EXPORTACAO A ",
         "  JOIN TALVO_VEN.LAYOUT_IMP_REGISTRO R ON R.ID_LAYOUT_IMP = A.ID_LAYOUT_INTEGRACAO_RET_FAT ",
         "  JOIN TALVO_VEN.LAYOUT_IMP_CAMPO C ON C.ID_LAYOUT_IMP_REGISTRO = R.ID_LAYOUT_IMP_REGISTRO ",
         " WHERE A.ID_ARMAZEM_EXPORTACAO = :ID_ARMAZEM_EXPORTACAO ",
         " ORDER BY C.POSICAO_INICIAL "});
    // The inner query adds up the file's lines by product and order, the outer one adds the
    // product's totals to each row. With product P at 10 in order 1 and 5 in order 2, the rows
    // carry 10 and 5, both with QUANTIDADE_TOTAL 15. ULTIMO_REGISTRO is 1 only on the final row;
    // its window order must stay equal to the ORDER BY of the query, or the flag would come up
    // before the other rows are read.
    Q_TempRemessaArmazem.SQL().SetStrings(
        {"SELECT X.*, SUM(X.QUANTIDADE) OVER (PARTITION BY X.CODIGO_PRODUTO) QUANTIDADE_TOTAL, ",
         "       SUM(X.PESO) OVER (PARTITION BY X.CODIGO_PRODUTO) PESO_TOTAL, ",
         "       CASE WHEN ROW_NUMBER() OVER (ORDER BY X.CODIGO_PRODUTO, X.SEQUENCIAL_PEDIDO) = COUNT(*) OVER () ",
         "            THEN 1 ELSE 0 END ULTIMO_REGISTRO ",
         "  FROM (SELECT CODIGO_PRODUTO, SEQUENCIAL_PEDIDO, SUM(QUANTIDADE) QUANTIDADE, SUM(PESO) PESO ",
         "          FROM TALVO_VEN.TEMP_REMESSA_ARMAZENAGEM ",
         "         GROUP BY CODIGO_PRODUTO, SEQUENCIAL_PEDIDO) X ",
         " ORDER BY X.CODIGO_PRODUTO, X.SEQUENCIAL_PEDIDO "});
    // Produces "(:p_sequencial_romaneio, :p_sequencial_pedido, ...)" from the name table. The
    // arguments are positional, so the table's order decides which one the procedure receives
    // where.
    std::string chamada = "BEGIN TALVO_VEN.PKG_ROMANEIO.VALIDA_ARQUIVO_REMESSA(";
    for (std::size_t i = 0; i < std::size(kParametrosValidacao); ++i)
        chamada += std::string(i ? ", :" : ":") + kParametrosValidacao[i];
    Q_ValidaArquivo.SQL().SetStrings({chamada + "); END;"});
    // The undo commits inside its own block, unlike the import, whose commit is left to the
    // transaction in B_importarClick.
    Q_DesfazerImportacao.SQL().SetStrings(
        {"BEGIN TALVO_VEN.PKG_ROMANEIO.DESFAZER_IMPORTACAO_REMESSA(:p_sequencial_romaneio); COMMIT; END;"});
    // Kept in three pieces so that the mandatory list can put its TIPO = 'O' filter between the
    // WHERE line and the ORDER BY.
    const std::vector<std::string> inconsistencias = {
        "SELECT DISTINCT ID_ROMANEIO_DIVERGENCIA, TIPO, DESCRICAO FROM TALVO_VEN.ROMANEIO_DIVERGENCIA ",
        " WHERE SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
        " ORDER BY ID_ROMANEIO_DIVERGENCIA "};
    Q_Inconsistencias.SQL().SetStrings(inconsistencias);
    Q_InconsistenciasObrigatorias.SQL().SetStrings(
        {inconsistencias[0], inconsistencias[1], "   AND TIPO = 'O' ", inconsistencias[2]});
    B_importar->OnClick = [this](Component* Sender) { B_importarClick(Sender); };
    B_Detalhes->OnClick = [this](Component* Sender) { B_DetalhesClick(Sender); };
}

// Sets the page up for the current manifest. The page shows only for LOCAL_EXPEDICAO "A" or "M",
// and the totals are read only then, but AtualizaPaginaArmazem runs in either case because it also
// sets the state of the return note's controls.
void TF_Faturamento_Detalhe_Romaneio::PreparaArmazem()
{
    B_importar->Enabled = Console().cbPendentes->Checked();
    const std::string local = Romaneio().FieldByName("LOCAL_EXPEDICAO").AsString();
    TabExpedicaoArmazem->TabVisible = local == "A" || local == "M";
    // The field is looked up first because the manifest's dataset may not have it; the caption is
    // then left blank.
    lblDescArmazem->Caption = Romaneio().FindField("DESC_ARMAZEM") ? Romaneio().FieldByName("DESC_ARMAZEM").AsString()
                                                                    : std::string();
    if (TabExpedicaoArmazem->TabVisible) {
        pgcArmazem->SetActivePage(tbsPedidosArmazem);
        AtualizaTotalItens();
    }
    AtualizaPaginaArmazem();
}

// The query is an aggregate without GROUP BY, so it gives one row even when no item matches, and
// its NVLs then show zeros. Each item is rounded before the sum: a KG item of 12.5 at 3.20 adds
// 40.00, another unit with 4 shipped at 2.50 adds 10.00.
void TF_Faturamento_Detalhe_Romaneio::AtualizaTotalItens()
{
    Reabre(Q_TotalItem, Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
}

// Derives the whole page from what the database holds now, so it can be called after an import, an
// undo or a change of manifest. Not imported: the note is open to change and Details is off.
// Imported with inconsistencies: their tab shows and Details is off. Imported without them: the
// tab is hidden and Details is on.
void TF_Faturamento_Detalhe_Romaneio::AtualizaPaginaArmazem()
{
    const double romaneio = Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    Reabre(Q_Romaneio, romaneio);
    const bool importado = !Q_Romaneio.IsEmpty() && !Vazio(Q_Romaneio.FieldByName("ARQUIVO_IMPORTADO"));
    B_importar->Caption = importado ? kDesfazerImportar : kImportar;
    // Both lists are closed even when nothing is imported, so rows of an earlier import don't
    // remain. Code that reads them must first know that a file is stored, as the test of importado
    // below does.
    Q_Inconsistencias.Close();
    Q_InconsistenciasObrigatorias.Close();
    if (importado) {
        Reabre(Q_Inconsistencias, romaneio);
        Reabre(Q_InconsistenciasObrigatorias, romaneio);
    }
    const bool inconsistente = importado && !Q_Inconsistencias.IsEmpty();
    tbsInconsistencias->TabVisible = inconsistente;
    B_Detalhes->Enabled = importado && !inconsistente;
    // The return note is locked while a file is stored; it can be changed again only after the
    // undo.
    for (Control* nota : std::initializer_list<Control*>{DBEditNotaEntrada, btn_nota_entrada}) {
        nota->Enabled = !importado;
        nota->Color = importado ? clMenu : clWindow;
    }
}

// Takes the values in the order of kParametrosValidacao. A list that is too short throws from at()
// before the procedure is run; values beyond the table's length are ignored.
void TF_Faturamento_Detalhe_Romaneio::ValidaArquivoRemessa(const std::vector<Variant>& Parametros)
{
    for (std::size_t i = 0; i < std::size(kParametrosValidacao); ++i)
        Q_ValidaArquivo.ParamByName(kParametrosValidacao[i]).SetValue(Parametros.at(i));
    Q_ValidaArquivo.ExecSQL();
}

// Needs Q_LayoutRetornoArmazenagem open and a transaction started by the caller, since it writes
// in several steps and commits none of them. It stores the file, validates and inserts it line by
// line, then validates the sums by product and order. An exception at any step leaves the rest
// undone.
void TF_Faturamento_Detalhe_Romaneio::ImportaArquivoRemessa(const std::string& ArquivoRetornoRecepcaoFisica)
{
    const Variant romaneio = Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsVariant();
    // The layout is copied once, so each line can be parsed without walking the dataset again.
    std::vector<Remessa::CampoLayout> layout;
    for (Q_LayoutRetornoArmazenagem.First(); !Q_LayoutRetornoArmazenagem.Eof(); Q_LayoutRetornoArmazenagem.Next())
        layout.push_back({Q_LayoutRetornoArmazenagem.FieldByName("NOME").AsString(),
                          Q_LayoutRetornoArmazenagem.FieldByName("POSICAO_INICIAL").AsInteger(),
                          Q_LayoutRetornoArmazenagem.FieldByName("TAMANHO").AsInteger()});
    const std::string conteudo = LeArquivo(ArquivoRetornoRecepcaoFisica);
    // Stores the complete text, not just a mark; this column is what later turns the button into
    // the undo.
    WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("UPDATE TALVO_VEN.ROMANEIO SET ARQUIVO_IMPORTADO = :ARQUIVO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
        q.ParamByName("ARQUIVO").SetAsBlob(conteudo);
        q.ParamByName("ROMANEIO").SetValue(romaneio);
        q.ExecSQL();
    });
    const auto linhas = Linhas(conteudo);
    for (std::size_t n = 0; n < linhas.size(); ++n) {
        // Lines are counted from 1, here and in the validation call below.
        const auto lido = Remessa::LeLinhaRetorno(layout, linhas[n], static_cast<int>(n + 1));
        // First kind of validation call: one line of the file, with the sums and both total flags
        // at 0. The length is taken after the carriage return is removed, so a third line of 80
        // characters goes as length 80 and line "3".
        ValidaArquivoRemessa({romaneio, Variant(lido.SequencialPedido), Variant(static_cast<double>(linhas[n].size())),
                              Variant(lido.CodigoProduto), Variant(lido.Quantidade), lido.Peso, lido.CodigoBarras,
                              Variant(std::to_string(n + 1)), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0),
                              Variant(0)});
        WithQuery("Data_Base", [&](Query& q) {
            q.SQL().Add("INSERT INTO TALVO_VEN.TEMP_REMESSA_ARMAZENAGEM (CODIGO_PRODUTO, QUANTIDADE, UNIDADE, PESO, ");
            q.SQL().Add("  CODIGO_BARRAS, CARGA, SEQUENCIAL_PEDIDO, LINHA_ENTREGA) ");
            q.SQL().Add("VALUES (:CODIGO_PRODUTO, :QUANTIDADE, :UNIDADE, :PESO, :CODIGO_BARRAS, :CARGA, ");
            q.SQL().Add("  :SEQUENCIAL_PEDIDO, :LINHA_ENTREGA) ");
            q.ParamByName("CODIGO_PRODUTO").SetValue(Texto(lido.CodigoProduto));
            q.ParamByName("QUANTIDADE").SetAsFloat(lido.Quantidade);
            q.ParamByName("UNIDADE").SetValue(lido.Unidade);
            q.ParamByName("PESO").SetValue(lido.Peso);
            q.ParamByName("CODIGO_BARRAS").SetValue(lido.CodigoBarras);
            q.ParamByName("CARGA").SetValue(lido.Carga);
            q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Texto(lido.PedidoTexto));
            q.ParamByName("LINHA_ENTREGA").SetValue(lido.LinhaEntrega);
            q.ExecSQL();
        });
    }
    // Opened only after the last insert, because its sums must cover all the lines.
    Q_TempRemessaArmazem.Close();
    Q_TempRemessaArmazem.Open();
    for (Q_TempRemessaArmazem.First(); !Q_TempRemessaArmazem.Eof(); Q_TempRemessaArmazem.Next()) {
        auto campo = [this](const char* Nome) { return Q_TempRemessaArmazem.FieldByName(Nome).AsVariant(); };
        // Second kind of validation call: the line's own values are fillers and the sums are
        // filled in. p_valida_totais is 1 on each row, p_valida_total_geral only on the last. For
        // P with 10 and 5, the calls carry 10 of 15 and then 5 of 15, the second with the general
        // flag if no other product follows.
        ValidaArquivoRemessa({romaneio, campo("SEQUENCIAL_PEDIDO"), Variant(0), campo("CODIGO_PRODUTO"), Variant(0),
                              Variant(0), Variant(" "), Variant("0"), campo("QUANTIDADE"), campo("PESO"),
                              campo("QUANTIDADE_TOTAL"), campo("PESO_TOTAL"), Variant(1), campo("ULTIMO_REGISTRO")});
    }
}

// One button does both jobs: it undoes a stored import or runs a new one, by its caption. Both
// need the return note filled in.
void TF_Faturamento_Detalhe_Romaneio::B_importarClick(Component*)
{
    GravaEReedita();
    Query& romaneio = Romaneio();
    if (Vazio(romaneio.FieldByName("SEQUENCIAL_NOTA_ENTRADA"))) {
        MessageDlg("É necessário informar a Nota de Retorno! ", MsgDlgType::Error, mbOK);
        return;
    }
    // Reads the items again on each way out from here: undo, missing layout, cancelled choice,
    // finished import or exception. It is declared after the note check, so that refusal causes no
    // reading.
    struct Releitura {
        TF_Faturamento_Detalhe_Romaneio& dialogo;
        ~Releitura() { dialogo.AbreItens(); }
    } releitura{*this};
    // Any caption other than kImportar leads to the undo, including the one set by the catch block
    // below after a failed import.
    if (B_importar->Caption != kImportar) {
        Q_DesfazerImportacao.ParamByName("p_sequencial_romaneio")
            .SetAsFloat(romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
        Q_DesfazerImportacao.ExecSQL();
        AtualizaPaginaArmazem();
        return;
    }
    Q_LayoutRetornoArmazenagem.Close();
    Q_LayoutRetornoArmazenagem.ParamByName("ID_ARMAZEM_EXPORTACAO")
        .SetValue(romaneio.FieldByName("ID_ARMAZEM_EXPORTACAO").AsVariant());
    Q_LayoutRetornoArmazenagem.Open();
    if (Q_LayoutRetornoArmazenagem.IsEmpty()) {
        MessageDlg("É necessário Configurar o Layout Arquivo Retorno Recepção Física no Cadastro do Armazém ! ",
                   MsgDlgType::Error, mbOK);
        return;
    }
    Owned<OpenDialog> escolha(Create<OpenDialog>(this, "OpenDialog1"));
    escolha->Title = "Arquivo Retorno Recepção Física";
    // Cancelling leaves before the transaction starts, so nothing has been stored.
    if (!escolha->Execute())
        return;
    try {
        // Ends with the try block, so when something throws it is already destroyed, without
        // Commit, by the time the catch body runs.
        platform::db::Transaction transacao(romaneio.GetDatabase());
        ImportaArquivoRemessa(escolha->FileName);
        // The page by the file as stored now, then the take-over unless an inconsistency is mandatory.
        AtualizaPaginaArmazem();
        // The caption has just been set from the stored file, and when it offers the undo the
        // mandatory list has also been opened, so it can be tested here.
        if (B_importar->Caption == kDesfazerImportar) {
            if (!Q_InconsistenciasObrigatorias.IsEmpty()) {
                MessageDlg("O Arquivo possui inconsistências. Por favor, verifique! ", MsgDlgType::Information, mbOK);
                B_Detalhes->Enabled = false;
            } else {
                WithQuery("Data_Base", [&](Query& q) {
                    q.SQL().Add("BEGIN TALVO_VEN.PKG_ROMANEIO.IMPORTACAO_REMESSA(:p_sequencial_romaneio); END;");
                    q.ParamByName("p_sequencial_romaneio").SetAsFloat(romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
                    q.ExecSQL();
                });
                // Needed when there are inconsistencies but none is mandatory:
                // AtualizaPaginaArmazem has switched Details off, and the completed take-over
                // switches it on again.
                B_Detalhes->Enabled = true;
            }
        }
        // Reached in both outcomes, so the stored file is kept even when a mandatory inconsistency
        // stops the take-over; the user can then look at the list and undo.
        transacao.Commit();
    } catch (...) {
        // The page is left for the undo, which finds nothing imported and gives the import back.
        B_importar->Caption = kDesfazerImportar;
        B_Detalhes->Enabled = false;
        for (Control* nota : std::initializer_list<Control*>{DBEditNotaEntrada, btn_nota_entrada}) {
            nota->Enabled = false;
            nota->Color = clMenu;
        }
        // Returns the manifest to editing, but only from Browse, so a record already being edited
        // or inserted is left as it is.
        if (romaneio.State() == platform::db::DatasetState::Browse)
            romaneio.Edit();
        // Passed on after the page is set, so the error still reaches the caller and the success
        // message is skipped.
        throw;
    }
    MessageDlg("Arquivo Importado com Sucesso! ", MsgDlgType::Information, mbOK);
}

// The parameter is set before Open, so the remittance dialog shows only this manifest's lots. The
// dialog is modal and is freed when this method ends.
void TF_Faturamento_Detalhe_Romaneio::B_DetalhesClick(Component*)
{
    Owned<TF_Faturamento_Detalhe_Romaneio_Remessa> detalhes(Create<TF_Faturamento_Detalhe_Romaneio_Remessa>(this));
    detalhes->Q_Item_Pedido_Lote.ParamByName("SEQUENCIAL_ROMANEIO")
        .SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    detalhes->Q_Item_Pedido_Lote.Open();
    detalhes->ShowModal();
}
