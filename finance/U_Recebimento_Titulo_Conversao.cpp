/*
 * Exchanges titles being settled for new ones of the same total. The upper grid shows the
 * settlement's own working set, the lower one the new titles, which the detail dialog adds,
 * changes and removes in Q_Titulo_Destino. OK compares the two totals, records in one transaction
 * which titles were replaced by which, commits, and then presses the settlement's own execute
 * button. Cancelling hands both sets to DesfazOperacao. F_Recebimento_Titulo must exist before
 * this dialog is created, since the grids and the totals read from it.
 */
#include "finance/U_Recebimento_Titulo_Conversao.h"

#include "core/U_TALVO.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_RRelatorioNotaPromissoria.h"
#include "finance/U_Recebimento_Titulo_Conversao_Detalhe.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using namespace U_Recebimento_Titulo_Conversao;
using platform::db::Query;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Botao;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Posiciona;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Rotulo;

ComponentRef<TF_Recebimento_Titulo_Conversao> F_Recebimento_Titulo_Conversao;

namespace U_Recebimento_Titulo_Conversao {

// What is still missing to match the origin, worked out in whole cents to avoid rounding residue.
// With 1000.00 at the origin and 600.00 already in new titles it gives 400.00; once the new titles
// reach or exceed the origin it gives 0, never a negative value.
double ValorNovoTitulo(double TotalOrigem, double TotalDestino)
{
    const std::int64_t falta = platform::text::ToCents(TotalOrigem) - platform::text::ToCents(TotalDestino);
    return falta > 0 ? platform::text::FromCents(falta) : 0;
}

}

namespace {

TF_Recebimento_Titulo& Liquidacao() { return *F_Recebimento_Titulo; }

// The origin titles. This is the settlement's live set and not a copy, so a deletion here also
// changes the settlement.
Query& Trabalho() { return Liquidacao().Q_Recebimento_Titulo; }

// The destination title's columns the dialog writes.
constexpr const char* kColunasDestino[] = {
    "CODIGO_EMPENHO",      "CODIGO_CLIENTE",        "DATA_EMISSAO",      "DATA_VENCIMENTO_ORIGINAL",
    "DATA_VENCIMENTO",     "VALOR",                 "NUMERO_TITULO",     "MULTA",
    "MORA_DIARIA",         "DESCONTO",              "DATA_DESCONTO",     "SEQUENCIAL_ESPECIE_TITULO",
    "ORIGEM",              "CODIGO_REPRESENTANTE",  "CODIGO_EMPRESA",    "NUMERO_TITULO_BANCO",
    "ABATIMENTO",          "DESPESAS",              "CODIGO_EMPRESA_ORIGEM", "CODIGO_INDICE",
    "CODIGO_BANCO",        "JUROS",                 "JUROS_BANCO",       "JUROS_CHEQUE",
    "JUROS_DINHEIRO",      "OBSERVACAO",            "SITUACAO",          "CODIGO_EMPRESA_LOCAL",
    "ID_ESPECIE_COBRANCA"};

// Builds the column list in the three shapes the statements need: "VALOR", ":VALOR" and "VALOR =
// :VALOR", joined by commas. As one array feeds them all, columns and parameters of the INSERT
// stay in the same order, and a new column is added in one place.
std::string Colunas(const std::string& Prefixo, bool Atribuicao)
{
    std::string texto;
    for (const char* c : kColunasDestino)
        texto += std::string(texto.empty() ? "" : ", ") + (Atribuicao ? std::string(c) + " = " : "") + Prefixo + c;
    return texto;
}

}

TF_Recebimento_Titulo_Conversao::TF_Recebimento_Titulo_Conversao(Component* AOwner, std::string AName)
    : TFilter(AOwner, std::move(AName))
{
    Caption = "Detalhes Recebimento";
    Width = 660;
    Height = 520;
    Label_Cliente = Rotulo(*this, this, "Label_Cliente", "", 8, 44, 540);
    DBGrid1 = Posiciona(new DBGrid(this, "DBGrid1", this), 8, 64, 540, 150);
    // Bound to the settlement's data source, so removing a row here removes it there too.
    DBGrid1->SetDataSource(&Liquidacao().DS_Recebimento_Titulo);
    DBGrid1->Columns = {{"CODIGO_EMPRESA", "Empresa", 50},   {"SEQUENCIAL_TITULO_RECEBER", "Chave", 70},
                        {"CODIGO_ESPECIE", "Espécie", 50},  {"NUMERO_TITULO", "Número Titulo", 100},
                        {"DATA_VENCIMENTO", "Vencimento", 80}, {"VALOR_BRUTO", "Valor", 90}};
    b_exclui_origem = Botao(*this, this, "b_exclui_origem", "E&xclui", 556, 64);
    b_exclui_origem->OnClick = [this](Component* s) { b_exclui_origemClick(s); };
    Label_Total = Rotulo(*this, this, "Label_Total", "", 440, 218, 108);
    DBGrid2 = Posiciona(new DBGrid(this, "DBGrid2", this), 8, 244, 540, 180);
    DBGrid2->SetDataSource(&DS_Titulo_Destino);
    DBGrid2->Columns = {{"CODIGO_EMPRESA", "Empresa", 50},   {"SEQUENCIAL_TITULO_RECEBER", "Chave", 70},
                        {"CODIGO_ESPECIE", "Espécie", 50},  {"NUMERO_TITULO", "Número Título", 100},
                        {"DATA_VENCIMENTO", "Vencimento", 80}, {"VALOR", "Valor", 90}};
    DBGrid2->OnDblClick = [this](Component* s) { b_modificaClick(s); };
    b_adiciona = Botao(*this, this, "b_adiciona", "&Adiciona", 556, 244);
    b_adiciona->OnClick = [this](Component* s) { b_adicionaClick(s); };
    b_modifica = Botao(*this, this, "b_modifica", "&Modifica", 556, 276);
    b_modifica->OnClick = [this](Component* s) { b_modificaClick(s); };
    b_exclui = Botao(*this, this, "b_exclui", "&Exclui", 556, 308);
    b_exclui->OnClick = [this](Component* s) { b_excluiClick(s); };
    b_imprime = Botao(*this, this, "b_imprime", "Im&prime", 556, 340);
    b_imprime->OnClick = [this](Component* s) { b_imprimeClick(s); };
    const ShortCut ctrlDel = MakeShortCut(VK_DELETE, ssCtrl);
    // The menus take pointers to the buttons, so the buttons must be created first.
    PopupMenu1 = U_Recebimento_Titulo::MenuDosBotoes(*this, "PopupMenu1",
                                                     {{"ExcluiOrigem1", "E&xclui", ctrlDel, b_exclui_origem}});
    DBGrid1->Popup = PopupMenu1;
    PopupMenu2 = U_Recebimento_Titulo::MenuDosBotoes(*this, "PopupMenu2",
                                                     {{"Adiciona1", "&Adiciona", VK_INSERT, b_adiciona},
                                                      {"Modifica1", "&Modifica", VK_RETURN, b_modifica},
                                                      {"Exclui1", "&Exclui", ctrlDel, b_exclui}});
    DBGrid2->Popup = PopupMenu2;
    lbTotalTitulo = Rotulo(*this, this, "lbTotalTitulo", "", 440, 428, 108);
    OnShow = [this](Component* s) { FormShow(s); };
    // SQL and event handlers must be in place before the detail dialog is created, because it
    // binds to this set.
    PreparaDestinos();
    // The detail binds to this dialog's titles while it is created.
    F_Recebimento_Titulo_Conversao = this;
    F_Recebimento_Titulo_Conversao_Detalhe = Create<TF_Recebimento_Titulo_Conversao_Detalhe>(this);
}

// Components are destroyed here in the body, while the dialog's own members still exist; after the
// body those members go too.
TF_Recebimento_Titulo_Conversao::~TF_Recebimento_Titulo_Conversao() { DestroyComponents(); }

// Sets up the query, the three update statements and the events of the new titles; AbreDestinos
// opens it.
void TF_Recebimento_Titulo_Conversao::PreparaDestinos()
{
    std::string campos;
    // Each column ends in a comma, so the list can run straight into the NVL expression that
    // follows.
    for (const char* c : kColunasDestino)
        campos += std::string("T.") + c + ", ";
    // The espécie code comes from the joined table, and from the title itself where that one is
    // null.
    Q_Titulo_Destino.SQL().Add("SELECT T.SEQUENCIAL_TITULO_RECEBER, " + campos +
                               "NVL(ET.CODIGO_ESPECIE, T.CODIGO_ESPECIE) CODIGO_ESPECIE,");
    // The joins add descriptions for display only. The condition on key -1 serves to open the set
    // empty but with all its columns, so its rows are those added in this dialog.
    Q_Titulo_Destino.SQL().AddStrings(
        {"       SUBSTR(TALVO_FIN.DESCRICAO_REPRESENTANTE(NVL(T.CODIGO_REPRESENTANTE, 0)), 1, 40) RAZAO_SOCIAL_REPRESENTANTE,",
         "       E.DESCRICAO DESCRICAO_EMPENHO, EM.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,",
         "       ET.DESCRICAO DESCRICAO_ESPECIE_TITULO, I.DESCRICAO DESCRICAO_INDICE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,",
         "       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
         "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE",
         "  JOIN TALVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = T.CODIGO_EMPENHO",
         "  JOIN TALVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER = -1"});
    // Posted rows stay in memory until the updates are applied. The update object supplies the
    // statements, which write only to TITULO_RECEBER and leave the joined columns out.
    Q_Titulo_Destino.SetCachedUpdates(true);
    Q_Titulo_Destino.UpdateObject = &Upd_Titulo_Destino;
    Upd_Titulo_Destino.InsertSQL.Add("INSERT INTO TALVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, " +
                                     Colunas("", false) + ")");
    Upd_Titulo_Destino.InsertSQL.Add("VALUES (:SEQUENCIAL_TITULO_RECEBER, " + Colunas(":", false) + ")");
    Upd_Titulo_Destino.ModifySQL.Add("UPDATE TALVO_FIN.TITULO_RECEBER SET " + Colunas(":", true));
    // The OLD_ parameter carries the key as it was before the edit, so the right row is found even
    // if the field was changed.
    Upd_Titulo_Destino.ModifySQL.Add(" WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER");
    Upd_Titulo_Destino.DeleteSQL.Add(
        "DELETE FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER");
    // The remainder is worked out before the new row exists, as summing has to go through the set.
    // NovoDestino then only picks up the stored result.
    Q_Titulo_Destino.BeforeInsert = [this](platform::db::Dataset&) {
        valor_novo_titulo = ValorNovoTitulo(TotalOrigem(), TotalDestino());
    };
    Q_Titulo_Destino.OnNewRecord = [this](platform::db::Dataset&) { NovoDestino(); };
    // A title that VerificaTitulo refuses is not posted: Abort stops the post and the row stays in
    // edit.
    Q_Titulo_Destino.BeforePost = [](platform::db::Dataset&) {
        if (!F_Recebimento_Titulo_Conversao_Detalhe->VerificaTitulo())
            platform::db::Abort();
    };
}

// Reopening starts again from an empty set. The formats are applied after Open, when the fields of
// the result exist; the daily interest gets four decimals, the amounts two.
void TF_Recebimento_Titulo_Conversao::AbreDestinos()
{
    Q_Titulo_Destino.Close();
    Q_Titulo_Destino.Open();
    for (const char* c : {"VALOR", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA"})
        Q_Titulo_Destino.FieldByName(c).DisplayFormat = ",0.00";
    Q_Titulo_Destino.FieldByName("MORA_DIARIA").DisplayFormat = ",0.0000";
}

// Fills a new title from the current origin row, so at least one origin must be left;
// b_adicionaClick makes sure of that.
void TF_Recebimento_Titulo_Conversao::NovoDestino()
{
    auto& d = Q_Titulo_Destino;
    auto& o = Trabalho();
    // The key is taken from the sequence at once and doubles as the proposed number: key 5012
    // gives number "5012".
    const double chave = U_TALVO::ProximaSequencia("talvo_fin.sq_titulo_receber");
    d.FieldByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(chave);
    d.FieldByName("NUMERO_TITULO").SetAsString(platform::text::FormatFloat("0", chave));
    for (const char* c : {"CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL", "CODIGO_EMPRESA_ORIGEM"})
        d.FieldByName(c).SetValue(o.FieldByName("CODIGO_EMPRESA").AsVariant());
    d.FieldByName("ORIGEM").SetAsString("D");
    for (const char* c : {"CODIGO_INDICE", "CODIGO_CLIENTE", "CODIGO_EMPENHO", "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA"})
        d.FieldByName(c).SetValue(o.FieldByName(c).AsVariant());
    // The new title is issued on the date of the settlement, not on that of the title it replaces.
    d.FieldByName("DATA_EMISSAO").SetValue(o.FieldByName("DATA").AsVariant());
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESCONTO", "ABATIMENTO", "DESPESAS"})
        d.FieldByName(c).SetAsFloat(0);
    d.FieldByName("NUMERO_TITULO_BANCO").SetAsString(".");
    const auto npr = U_TALVO::RetornaRegistro("TALVO_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "",
                                              Variant(std::string("NPR")));
    // Without an NPR entry in the table, code and description are not preset.
    if (npr) {
        d.FieldByName("CODIGO_ESPECIE").SetAsString("NPR");
        d.FieldByName("DESCRICAO_ESPECIE_TITULO").SetValue(npr->ParamByName("DESCRICAO").Value());
    }
    // Worked out in BeforeInsert, before this row could count in the sum.
    d.FieldByName("VALOR").SetAsFloat(valor_novo_titulo);
}

// The origin counts with its gross value, the new titles with their face value; B_OKClick compares
// exactly these two sums.
double TF_Recebimento_Titulo_Conversao::TotalOrigem() { return U_Recebimento_Titulo::SomaValores(Trabalho(), "VALOR_BRUTO"); }

double TF_Recebimento_Titulo_Conversao::TotalDestino() { return U_Recebimento_Titulo::SomaValores(Q_Titulo_Destino, "VALOR"); }

// Must be called after each change to the new titles, since the label does not follow the set by
// itself.
void TF_Recebimento_Titulo_Conversao::Total_Titulo()
{
    lbTotalTitulo->Caption = platform::text::FormatFloat(",0.00", TotalDestino());
}

void TF_Recebimento_Titulo_Conversao::FormShow(Component*)
{
    // The client is taken from the current origin row and shown as code, dash and name.
    Label_Cliente->Caption =
        Trabalho().FieldByName("CODIGO_CLIENTE").AsString() + " - " +
        platform::text::VarToStr(U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "",
                                                       Trabalho().FieldByName("CODIGO_CLIENTE").AsVariant()));
    Label_Total->Caption = platform::text::FormatFloat(",0.00", TotalOrigem());
    Total_Titulo();
}

void TF_Recebimento_Titulo_Conversao::b_exclui_origemClick(Component*)
{
    if (Trabalho().IsEmpty() || MessageDlg(C_DetailGrid2::kPerguntaExcluir, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // The row goes from the settlement's own set: nothing was written for it.
    Trabalho().Delete();
    // Only the upper total changes. New titles already entered keep their values, so they may have
    // to be adjusted before OK accepts the totals.
    Label_Total->Caption = platform::text::FormatFloat(",0.00", TotalOrigem());
}

void TF_Recebimento_Titulo_Conversao::b_adicionaClick(Component*)
{
    // No origin left: no company or client to give the new title.
    if (Trabalho().IsEmpty())
        return;
    // Opens the detail on a new row, which runs BeforeInsert, then NovoDestino, and BeforePost
    // when it is saved.
    F_Recebimento_Titulo_Conversao_Detalhe->NovoRegistro(Q_Titulo_Destino);
    Total_Titulo();
}

void TF_Recebimento_Titulo_Conversao::b_modificaClick(Component*)
{
    if (Q_Titulo_Destino.IsEmpty())
        return;
    F_Recebimento_Titulo_Conversao_Detalhe->AlteraRegistro(Q_Titulo_Destino);
    Total_Titulo();
}

void TF_Recebimento_Titulo_Conversao::b_imprimeClick(Component*)
{
    // Active is tested first, as the set may not have been opened yet. Only the selected title is
    // printed.
    if (Q_Titulo_Destino.Active() && !Q_Titulo_Destino.IsEmpty())
        ImprimeNotasPromissorias(this, {Q_Titulo_Destino.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat()});
}

void TF_Recebimento_Titulo_Conversao::b_excluiClick(Component*)
{
    if (Q_Titulo_Destino.IsEmpty())
        return;
    F_Recebimento_Titulo_Conversao_Detalhe->ExcluiRegistro(Q_Titulo_Destino);
    Total_Titulo();
}

// Writes one header and one item for each title on either side: two origins and three new titles
// give one header and five items. It neither starts nor ends the transaction; B_OKClick does both.
void TF_Recebimento_Titulo_Conversao::GravaConversao()
{
    // Taken before the inserts, because the header and all items share this number.
    const double conversao = U_TALVO::ProximaSequencia("talvo_fin.sq_conversao_titulo_receber");
    Query cabecalho(nullptr, "Q_Grava_Conversao", "Data_Base");
    cabecalho.SQL().AddStrings({"INSERT INTO TALVO_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, DATA, CODIGO_CLIENTE)",
                                "VALUES (:CONVERSAO, TRUNC(:DATA), :CLIENTE)"});
    cabecalho.ParamByName("CONVERSAO").SetAsFloat(conversao);
    // Read while the cursor is still on a title; the loops below move both sets to their end.
    // TRUNC drops the time of day.
    cabecalho.ParamByName("DATA").SetAsDateTime(Trabalho().FieldByName("DATA").AsDateTime());
    cabecalho.ParamByName("CLIENTE").SetValue(Trabalho().FieldByName("CODIGO_CLIENTE").AsVariant());
    cabecalho.ExecSQL();
    const auto gravaItens = [conversao](platform::db::Dataset& Titulos, const char* Coluna) {
        for (Titulos.First(); !Titulos.Eof(); Titulos.Next()) {
            Query item(nullptr, "Q_Grava_Item_Conversao", "Data_Base");
            // A column name cannot be a bound parameter, so it is joined into the text. Coluna
            // must stay a literal from the two calls below; the values themselves are bound.
            item.SQL().Add("INSERT INTO TALVO_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, " +
                           std::string(Coluna) + ")");
            item.SQL().Add("VALUES (TALVO_FIN.SQ_ITEM_CONVERSAO_RECEBER.NEXTVAL, :CONVERSAO, :TITULO)");
            item.ParamByName("CONVERSAO").SetAsFloat(conversao);
            item.ParamByName("TITULO").SetValue(Titulos.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
            item.ExecSQL();
        }
    };
    gravaItens(Trabalho(), "SEQUENCIAL_TITULO_ORIGEM");
    gravaItens(Q_Titulo_Destino, "SEQUENCIAL_TITULO_DESTINO");
}

void TF_Recebimento_Titulo_Conversao::B_OKClick(Component*)
{
    // Refused here only when both sides are empty. If just one is, the comparison of totals below
    // decides.
    if (Q_Titulo_Destino.IsEmpty() && Trabalho().IsEmpty()) {
        MessageDlg(kDadosInvalidos, MsgDlgType::Error, mbOK);
        return;
    }
    if (!U_Recebimento_Titulo::ValoresConferem(TotalOrigem(), TotalDestino())) {
        MessageDlg(kValoresDiferentes, MsgDlgType::Warning, mbOK);
        return;
    }
    // Started only after both checks, so a refused OK leaves no transaction begun here.
    U_Recebimento_Titulo::IniciaTransacao();
    auto& banco = *platform::db::Database::Find("Data_Base");
    try {
        GravaConversao();
    } catch (...) {
        // Undone at once: a second OK would otherwise commit this attempt's header with its own.
        banco.Rollback();
        throw;
    }
    // The conversion is committed before the settlement runs, so b_executa starts with its records
    // already in place.
    banco.Commit();
    Liquidacao().b_executa->Click();
    // Set last: the dialog closes with mrOk only after the settlement's click has returned.
    ModalResult = mrOk;
}

void TF_Recebimento_Titulo_Conversao::B_CancelaClick(Component*) { Cancelar_Operacao(); }

// The result is set before the undo, so the dialog is already marked as cancelled while both sets
// are being undone.
void TF_Recebimento_Titulo_Conversao::Cancelar_Operacao()
{
    ModalResult = mrCancel;
    U_Recebimento_Titulo::DesfazOperacao(Trabalho(), Q_Titulo_Destino);
}
