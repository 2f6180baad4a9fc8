/*
 * Builds and runs the financial tab of the purchase invoice header: the payable titles, the
 * advances and receivables set off against them, and the expense contract the invoice may settle.
 * Adding a title saves the header, links advances of the purchase orders, offers the compensation
 * of receivables and only then creates titles for what is left after the withheld taxes. Amounts
 * already paid or withheld are read from the database when needed, not kept, and are compared in
 * cents. A row in VENCIMENTOS_NOTA holds the part of a title that this invoice pays; the invoice's
 * own titles have none. Successful changes reopen the title grid, and its current row then sets
 * the buttons. The payable list and record form are reached through globals, and AbaDoCabecalho
 * lets them ask for the invoice in hand.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/StoredProc.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo_Historico.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos_Fechamentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Divergencias.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Tributacao.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Titulos_Compensacao.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <cmath>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Cents;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

// Null counts as 0, so a test such as Numero(x) == 0 treats an empty column and a stored zero
// alike.
double Numero(const Variant& Valor) { return Valor.IsNull() ? 0 : Valor.AsFloat(); }

// The connection is looked up by name at each use. A missing one raises an error here, so the
// transactions that receive the reference never start on a null pointer.
platform::db::Database& Banco()
{
    auto* banco = platform::db::Database::Find("Data_Base");
    if (!banco)
        throw platform::db::DatabaseError("Banco de dados 'Data_Base' não encontrado");
    return *banco;
}

// The record form opened on a title of the header: no "Novo", the origin fixed.
void FechaNovoEOrigem(TF_Titulo_Pagar_Detalhe& Detalhe)
{
    // Has to run before the form is shown, whether by ShowModal or by the list's own change
    // button, because the form belongs to the payable module and is only borrowed here.
    Detalhe.B_Novo->Visible = Detalhe.B_Novo->Enabled = false;
    Detalhe.Novo1->Visible = Detalhe.Novo1->Enabled = false;
    Detalhe.Novo1->ShortCut = 0;
    Detalhe.RG_Origem->ReadOnly = true;
    Detalhe.RG_Origem->Enabled = false;
}

// The header whose invoice the payable forms read, while it exists.
const AbaFinanceiro* AbaDoCabecalho = nullptr;

// A payable list of the header's own, never shown, open on the title Chave as the list's rules let the user see it.
Owned<TF_Titulo_Pagar> ListaOculta(double Chave)
{
    Owned<TF_Titulo_Pagar> lista(Create<TF_Titulo_Pagar>(&App()));
    // The global follows the list just created, while the returned owner decides how long it
    // lives. Callers keep that owner in a local until the record form has closed.
    F_Titulo_Pagar = lista.get();
    lista->SQL_INICIAL_Filtro = lista->Q_TituloPagar.SQL().Text();
    lista->Q_Empresa.Open();
    // An empty Q_TituloPagar afterwards means the user may not see the title; the change and the
    // deletion test for that. GeraTituloUnico passes 1 and ignores the row found, since it only
    // wants an open list to insert into.
    lista->AbreTitulo(Chave);
    return lista;
}

// The focus goes to the control when the window shows it.
void Foca(Form& Janela, Control* Controle)
{
    if (Janela.Visible && Controle->CanFocus())
        Controle->SetFocus();
}

// Runs Final after Corpo, also when Corpo fails.
template <class Corpo, class Final> void ComFinal(Corpo corpo, Final final)
{
    try {
        corpo();
    } catch (...) {
        // Final runs before the error goes on to the caller. If Final itself fails here, its error
        // replaces the first one.
        final();
        throw;
    }
    // Placed after the try and not inside it, so that an error raised by Final on the normal path
    // does not make it run a second time.
    final();
}

SpeedButton* Botao(Form& Dono, Control* Pai, const char* Nome, const char* Hint, const char* Caption, int Esquerda)
{
    auto* b = new SpeedButton(&Dono, Nome, Pai);
    b->Caption = Caption;
    b->Hint = Hint;
    // The width is fixed at 80, so callers space the buttons by 84: the ones at 8, 92 and 176
    // leave a gap of 4 between neighbours.
    b->Left = Esquerda;
    b->Top = 16;
    b->Width = 80;
    b->Height = 24;
    return b;
}

}

std::vector<ParcelaFrete> ParcelasFrete(const std::vector<RegraParcela>& Regras, double Restante, double Retido)
{
    // Splits Restante by percentage, in cents, with the last instalment taking whatever is left so
    // that rounding never loses a cent. For 100 and three rules of 33.33% the parts are 33.33,
    // 33.33 and 33.34. The last rule's own percentage is therefore not used, and an empty rule
    // list gives no instalment.
    std::vector<ParcelaFrete> parcelas;
    double acumulado = 0;
    for (size_t i = 0; i < Regras.size(); ++i) {
        double parte = Cents(Restante - acumulado);
        if (i + 1 < Regras.size()) {
            parte = Cents(Regras[i].Percentual * Restante / 100);
            acumulado += parte;
        }
        // The withheld tax comes off the first instalment alone. The running sum above keeps the
        // gross part, so the others do not change: in the example with 10 withheld, the first
        // becomes 23.33 and the total 90. With a single rule this is the whole amount less the
        // tax.
        const double valor = i == 0 ? Cents(parte - Retido) : parte;
        parcelas.push_back({Regras[i].Numero, valor, Regras[i].DiasVencimento});
    }
    return parcelas;
}

std::string NumeroTituloNota(double Nota, const Variant& Complemento)
{
    // An invoice that covers a range of numbers shows both ends: 1234 with complement 1240 gives
    // "1234 a 1240", and without a complement just "1234". The complement passes through a number
    // so that both ends are written alike.
    const std::string numero = Variant(Nota).AsString();
    return Complemento.IsNull() ? numero : numero + " a " + Variant(Complemento.AsFloat()).AsString();
}

std::string ConfereVencimentos(double TotalNota, double TotalTitulos)
{
    // Both amounts are compared as formatted text, so differences beyond the second decimal
    // vanish: 100.001 and 100 both read "100.00" and agree. The same texts go into the message,
    // which therefore never shows two equal figures. An empty result means that the totals match.
    const std::string nota = platform::text::FormatFloat("##,###,###,##0.00", TotalNota);
    const std::string titulos = platform::text::FormatFloat("##,###,###,##0.00", TotalTitulos);
    if (nota == titulos)
        return {};
    return "O total dos vencimentos ( " + titulos + " ) não confere com o \r\nvalor total da nota ( " + nota + " ) !";
}

std::optional<BotoesTitulos> BotoesContrato(int ObrigatorioTituloPagar, int ContratoDespesa, bool TemTitulos,
                                            bool CreditoIcmsAtivo)
{
    // This value of the setting switches all three buttons off and is tested first, so it wins
    // over the contract rule below.
    if (ObrigatorioTituloPagar == 2)
        return BotoesTitulos{false, false, false};
    // No value means that the contract has no say and the buttons stay as the current title row
    // left them; controlaBotoesTitulosPagar relies on this difference from three false values.
    if (ContratoDespesa != 1)
        return std::nullopt;
    if (TemTitulos)
        return BotoesTitulos{false, !CreditoIcmsAtivo, false};
    return BotoesTitulos{false, false, false};
}

void VinculaAdiantamento(double Nota, double Titulo, double Fornecedor, double Valor)
{
    // Two writes make one link: the title receives the invoice's key, and the due-date row records
    // how much of the title this invoice uses. The grid query shows a title with such a row by
    // VALOR_PAGO instead of its full value. Nothing is committed here; the caller holds the
    // transaction, so that a title is never stored with half a link.
    Executa({"UPDATE TALVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :NOTA",
             " WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO"},
            {{"NOTA", Variant(Nota)}, {"TITULO", Variant(Titulo)}});
    Executa({"INSERT INTO TALVO_MAT.VENCIMENTOS_NOTA",
             "  (SEQUENCIAL_VENCIMENTO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, VALOR_PAGO)",
             "VALUES (TALVO_MAT.SQ_VENCIMENTOS_NOTA.NEXTVAL, :NOTA, :TITULO, :FORNECEDOR, :VALOR)"},
            {{"NOTA", Variant(Nota)}, {"TITULO", Variant(Titulo)}, {"FORNECEDOR", Variant(Fornecedor)},
             {"VALOR", Variant(Valor)}});
}

double ValorPagoNota(double Nota)
{
    // Counts each linked title, those of tax rows included; Vinculado is the sum that leaves the
    // tax ones out. An invoice without links gives 0.
    return Numero(U_TALVO::PrimeiroValor({"SELECT NVL(SUM(VN.VALOR_PAGO), 0) FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
                                          " WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
                                         {{"NOTA", Variant(Nota)}}));
}

namespace {

constexpr const char* kCaptionTitulosPagar = " Títulos a Pagar ";

}

AbaFinanceiro::AbaFinanceiro(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista)
    : Component(&Cabecalho, "AbaFinanceiro"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    TabSheetCusto = new TabSheet(&Cabecalho, "TabSheetCusto", Cabecalho.PageControl1);
    TabSheetCusto->Caption = "Fin&anceiro";
    GrTitulo = new GroupBox(&Cabecalho, "GrTitulo", TabSheetCusto);
    GrTitulo->Caption = " Titulos a Pagar ";
    GrTitulo->Align = AlignMode::Left;
    GrTitulo->Width = 480;
    b_add_vencimento = Botao(Cabecalho, GrTitulo, "b_add_vencimento", "Adiciona um novo registro", "Adiciona", 8);
    b_modifica_vencimento =
        Botao(Cabecalho, GrTitulo, "b_modifica_vencimento", "Edita o registro corrente", "Modifica", 92);
    b_exclui_vencimento =
        Botao(Cabecalho, GrTitulo, "b_exclui_vencimento", "Exclui o registro corrente", "Exclui", 176);
    view_Titulo_Pagar = new DBGrid(&Cabecalho, "view_Titulo_Pagar", GrTitulo);
    view_Titulo_Pagar->Top = 48;
    view_Titulo_Pagar->Left = 8;
    view_Titulo_Pagar->Width = 464;
    view_Titulo_Pagar->Height = 110;
    view_Titulo_Pagar->SetDataSource(&DS_Titulo_Pagar);
    view_Titulo_Pagar->Columns = {{"DATA_VENCIMENTO", "Vencimento", 80}, {"TITULO", "Título", 90},
                                  {"CIFRA", "Moeda", 40},         {"MORA_DIARIA", "Mora Diária", 70},
                                  {"MULTA", "Multa", 60},           {"VALOR_TITULO", "Valor", 90, TextAlign::Right}};
    view_Titulo_Pagar->OnDblClick = [this](Component* s) { view_Titulo_PagarDblClick(s); };
    PopupTitulos = new PopupMenu(&Cabecalho, "PopupTitulos");
    Adiciona2 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupTitulos, "Adiciona2", "Adiciona", "");
    Modifica2 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupTitulos, "Modifica2", "Modifica", "Enter");
    Exclui2 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupTitulos, "Exclui2", "Exclui", "Ctrl+Del");
    view_Titulo_Pagar->Popup = PopupTitulos;
    const struct {
        MenuItem* item;
        SpeedButton* botao;
        void (AbaFinanceiro::*clique)(Component*);
        void (AbaFinanceiro::*menu)(Component*);
    } acoes[] = {{Adiciona2, b_add_vencimento, &AbaFinanceiro::b_add_vencimentoClick, &AbaFinanceiro::Adiciona2Click},
                 {Modifica2, b_modifica_vencimento, &AbaFinanceiro::b_modifica_vencimentoClick,
                  &AbaFinanceiro::Modifica2Click},
                 {Exclui2, b_exclui_vencimento, &AbaFinanceiro::b_exclui_vencimentoClick, &AbaFinanceiro::Exclui2Click}};
    for (const auto& a : acoes) {
        // The entry is captured by copy because the table is a local of the constructor and is
        // gone by the time anyone clicks. Button and menu item go to different handlers, since the
        // menu one first tests the button's state.
        a.botao->OnClick = [this, a](Component* s) { (this->*a.clique)(s); };
        a.item->OnClick = [this, a](Component* s) { (this->*a.menu)(s); };
    }
    // Below the header's other groups; the header grows to show it.
    grbContratoDespesas = new GroupBox(&Cabecalho, "grbContratoDespesas", Cabecalho.pnTopoEsquerdo);
    grbContratoDespesas->Caption = "Contrato Despesas";
    grbContratoDespesas->Left = 8;
    grbContratoDespesas->Top = TF_Nota_Entrada_Detalhe_Novo::kAlturaCabecalho;
    grbContratoDespesas->Width = 464;
    grbContratoDespesas->Height = 60;
    grbContratoDespesas->Visible = false;
    const auto campo = [&](DBEdit*& edit, const char* nome, const char* campoNota, int esquerda) {
        edit = Ligado<DBEdit>(Cabecalho, Lista.DS_Nota_Entrada, nome, grbContratoDespesas, campoNota, esquerda, 20, 90);
    };
    campo(edtContrato, "edtContrato", "ID_CONTRATO", 8);
    campo(edtParcela, "edtParcela", "NUMERO_TITULO", 230);
    campo(edtDataVencimento, "edtDataVencimento", "VENCIMENTO_PARCELA", 366);
    edtParcela->Enabled = false;
    txtContrato = new DBText(&Cabecalho, "txtContrato", grbContratoDespesas);
    txtContrato->Left = 128;
    txtContrato->Top = 24;
    txtContrato->Width = 100;
    txtContrato->SetDataSource(&Lista.DS_Nota_Entrada);
    txtContrato->SetDataField("DESCRICAO_CONTRATO");
    txtValor = new Label(&Cabecalho, "txtValor", grbContratoDespesas);
    txtValor->Left = 230;
    txtValor->Top = 44;
    edtContrato->OnExit = [this](Component* s) { edtContratoExit(s); };
    edtParcela->OnExit = [this](Component* s) { edtParcelaExit(s); };
    // The callback reads the member btnContrato when it is clicked, not now: the pointer is
    // assigned only after BotaoPesquisa has returned. The same holds for btnParcela.
    btnContrato = BotaoPesquisa(Cabecalho, "btnContrato", edtContrato, [this] { btnContratoClick(btnContrato); });
    btnParcela = BotaoPesquisa(Cabecalho, "btnParcela", edtParcela, [this] { btnParcelaClick(btnParcela); });
    edtDataVencimento->OnExit = [this](Component* s) { edtDataVencimentoExit(s); };
    pgcTitulos = new PageControl(&Cabecalho, "pgcTitulos", TabSheetCusto);
    pgcTitulos->Align = AlignMode::Left;
    pgcTitulos->Width = 480;
    pgcTitulos->Visible = false;
    tbsTituloPagar = new TabSheet(&Cabecalho, "tbsTituloPagar", pgcTitulos);
    tbsTituloPagar->Caption = kCaptionTitulosPagar;
    tbsTituloReceber = new TabSheet(&Cabecalho, "tbsTituloReceber", pgcTitulos);
    tbsTituloReceber->Caption = " Título a Receber Compensados ";
    view_Titulo_Compensacao = new DBGrid(&Cabecalho, "view_Titulo_Compensacao", tbsTituloReceber);
    view_Titulo_Compensacao->Align = AlignMode::Client;
    view_Titulo_Compensacao->SetDataSource(&DS_Titulo_Compensacao);
    view_Titulo_Compensacao->Columns = {{"NUMERO_TITULO", "Título", 120}, {"DATA_VENCIMENTO", "Vencimento", 90},
                                        {"CIFRA", "Moeda", 50},           {"VALOR", "Valor", 100},
                                        {"VALOR_ABERTO", "Valor Aberto", 100}};

    // The invoice's own titles, then the titles it pays through due-date links.
    const std::string colunas = "T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_EMPRESA, T.CODIGO_FORNECEDOR, "
                                "T.NUMERO_TITULO TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR, T.MULTA, "
                                "T.MORA_DIARIA, T.DESCONTO, T.ABATIMENTO, T.DESPESAS, T.VALOR_PAGO, T.ORIGEM, "
                                "T.SEQUENCIAL_TRIBUTACAO_ENTRADA, T.SITUACAO_APROVACAO, I.CIFRA, T.CODIGO_EMPENHO, "
                                "T.DATA_VENCIMENTO_ORIGINAL, T.NUMERO_TITULO, T.DATA_DESCONTO, T.SEQUENCIAL_ESPECIE_TITULO, "
                                "T.CODIGO_INDICE, T.NUMERO_TITULO_BANCO, T.CODIGO_OBJETO_CUSTO, T.SEQUENCIAL_NOTA_ENTRADA,";
    // The first half excludes titles with a due-date row because a linked advance carries the
    // invoice's key too and would otherwise appear twice. An own title of 700 and an advance of
    // 1000 linked for 300 show as 700 and 300. VALOR_TOTAL is the sum of its own half, not of
    // both. The final "ORDER BY 6" means the sixth column, the due date, so a column added to the
    // shared list before it changes the sort order.
    for (const std::string& linha : std::vector<std::string>{
        "SELECT /*PRG #1754*/ " + colunas,
         "       T.VALOR VALOR_TITULO,",
         "       (SELECT SUM(T2.VALOR) FROM TALVO_FIN.TITULO_PAGAR T2",
         "         WHERE T2.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "           AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA V2",
         "                            WHERE V2.SEQUENCIAL_TITULO_PAGAR = T2.SEQUENCIAL_TITULO_PAGAR)) VALOR_TOTAL",
         "  FROM TALVO_FIN.V_TITULO_PAGAR T",
         "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE",
         " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
         "                    WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)",
         "UNION ALL",
         "SELECT " + colunas,
         "       VN.VALOR_PAGO VALOR_TITULO,",
         "       (SELECT SUM(V2.VALOR_PAGO) FROM TALVO_MAT.VENCIMENTOS_NOTA V2",
         "         WHERE V2.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL",
         "  FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
         " INNER JOIN TALVO_FIN.V_TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR",
         "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE",
         " WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         " ORDER BY 6"})
        Q_Titulo_Pagar.SQL().Add(linha);
    // With cached updates a posted row stays in memory until the updates are applied. The
    // statements in Upd_Titulo_Pagar then write it to the title table, as a union cannot be
    // updated by itself.
    Q_Titulo_Pagar.SetCachedUpdates(true);
    // ORIGEM is always "M" and the amounts left empty are 0.
    Upd_Titulo_Pagar.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_FORNECEDOR, DATA_EMISSAO,",
         "  DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO,",
         "  SEQUENCIAL_ESPECIE_TITULO, ORIGEM, ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO,",
         "  CODIGO_OBJETO_CUSTO, VALOR_PAGO, SEQUENCIAL_NOTA_ENTRADA)",
         "VALUES (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_EMPENHO, :CODIGO_FORNECEDOR, :DATA_EMISSAO,",
         "  :DATA_VENCIMENTO_ORIGINAL, :DATA_VENCIMENTO, :VALOR, :NUMERO_TITULO, NVL(:MULTA, 0), NVL(:MORA_DIARIA, 0),",
         "  NVL(:DESCONTO, 0), :DATA_DESCONTO, :SEQUENCIAL_ESPECIE_TITULO, 'M', NVL(:ABATIMENTO, 0), NVL(:DESPESAS, 0),",
         "  :CODIGO_EMPRESA, :CODIGO_INDICE, :NUMERO_TITULO_BANCO, :CODIGO_OBJETO_CUSTO, 0, :SEQUENCIAL_NOTA_ENTRADA)"});
    // The row is found by the key it had when read. The amount paid and the invoice key are not
    // among the updated columns, so editing a title in the grid can neither alter what was paid
    // nor move it to another invoice.
    Upd_Titulo_Pagar.ModifySQL.AddStrings(
        {"UPDATE TALVO_FIN.TITULO_PAGAR SET CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR,",
         "  DATA_EMISSAO = :DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL = :DATA_VENCIMENTO_ORIGINAL,",
         "  DATA_VENCIMENTO = :DATA_VENCIMENTO, VALOR = :VALOR, NUMERO_TITULO = :NUMERO_TITULO, MULTA = NVL(:MULTA, 0),",
         "  MORA_DIARIA = NVL(:MORA_DIARIA, 0), DESCONTO = NVL(:DESCONTO, 0), DATA_DESCONTO = :DATA_DESCONTO,",
         "  SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO, ORIGEM = 'M', ABATIMENTO = NVL(:ABATIMENTO, 0),",
         "  DESPESAS = NVL(:DESPESAS, 0), CODIGO_EMPRESA = :CODIGO_EMPRESA, CODIGO_INDICE = :CODIGO_INDICE,",
         "  NUMERO_TITULO_BANCO = :NUMERO_TITULO_BANCO, CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO",
         " WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"});
    Upd_Titulo_Pagar.DeleteSQL.AddStrings(
        {"DELETE FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"});
    Q_Titulo_Pagar.UpdateObject = &Upd_Titulo_Pagar;
    Q_Titulo_Pagar.AfterOpen = [this](Dataset& d) { Q_Titulo_PagarAfterOpen(d); };
    Q_Titulo_Pagar.AfterScroll = [this](Dataset& d) { Q_Titulo_PagarAfterScroll(d); };
    Q_Titulo_Pagar.AfterInsert = [this](Dataset& d) { Q_Titulo_PagarAfterInsert(d); };
    Q_Titulo_Pagar.BeforePost = [this](Dataset& d) { Q_Titulo_PagarBeforePost(d); };

    // Gives one row per instalment of the carrier's rule, in instalment order, which matters
    // because the first one bears the withheld tax. The flag is 1 only when the category is
    // freight, the carrier has a rule and the general configuration allows it. A supplier that is
    // not a carrier gives no row at all, and a carrier without a rule gives a row with flag 0;
    // FreteAutomatico treats both as no.
    Q_VerificaTransportadora.SQL().AddStrings(
        {"SELECT CASE WHEN NVL(CAT.FRETE, 0) = 1 AND NVL(TR.ID_TRANSP_PARAMETROS_REGRAS, 0) > 0",
         "              AND (SELECT NVL(MAX(CFG.UTILIZA_FECHAMENTO_FIN_FRETE), 0) FROM TALVO.CONFIG_TALVO CFG) = 1",
         "            THEN 1 ELSE 0 END GERA_TITULO_FRETE_AUTO,",
         "       PP.NUMERO, PP.PERCENTUAL, PP.DIAS_VENCIMENTO,",
         "       NVL(R.CRITERIO_APROVACAO_PARCELAS, 'T') CRITERIO_APROVACAO_PARCELAS,",
         "       (SELECT MAX(P2.NUMERO) FROM TALVO_VEN.TRANSP_PARAMETROS_PARCELAS P2",
         "         WHERE P2.ID_TRANSP_PARAMETROS_REGRAS = TR.ID_TRANSP_PARAMETROS_REGRAS) ULTIMA_PARCELA",
         "  FROM TALVO_MAT.NOTA_ENTRADA N",
         " INNER JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
         " INNER JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
         " INNER JOIN TALVO_VEN.TRANSPORTADORA TR ON TR.ID_ENTIDADE = F.ID_ENTIDADE",
         "  LEFT JOIN TALVO_VEN.TRANSP_PARAMETROS_REGRAS R ON R.ID_TRANSP_PARAMETROS_REGRAS = TR.ID_TRANSP_PARAMETROS_REGRAS",
         "  LEFT JOIN TALVO_VEN.TRANSP_PARAMETROS_PARCELAS PP ON PP.ID_TRANSP_PARAMETROS_REGRAS = TR.ID_TRANSP_PARAMETROS_REGRAS",
         " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
         " ORDER BY PP.NUMERO"});
    Q_Empenho.SQL().AddStrings({"SELECT CODIGO_EMPENHO FROM TALVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO"});
    // Used for freight instalments only. The due date fills both the original and the current due
    // date, which are equal when a title is born, and the species comes from the company's
    // default.
    Q_GeraTituloPagar.SQL().AddStrings(
        {"INSERT /*PRG #1754*/ INTO TALVO_FIN.TITULO_PAGAR",
         "  (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR,",
         "   NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, VALOR_PAGO, ABATIMENTO, DESPESAS, DESCONTO_DIARIO, JUROS_MULTA,",
         "   JUROS_MORA, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO,",
         "   SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA_LOCAL)",
         "VALUES (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_FORNECEDOR, :DATA_EMISSAO, :DATA_VENCIMENTO, :DATA_VENCIMENTO, :VALOR,",
         "   :NUMERO_TITULO, 0, 0, 0, 0, 0, 0, 0, 0,",
         "   0, (SELECT SEQUENCIAL_ESPECIE_DEFAULT FROM TALVO_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA),",
         "   'M', :CODIGO_EMPRESA, :CODIGO_INDICE, '.',",
         "   :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_EMPRESA_LOCAL)"});
    // Finds titles both by their invoice key and by their due-date rows. Those of origin "A" or
    // "T" are not deleted but only released: the key is emptied and the link removed, as
    // DesvinculaTitulo does for a single title. The others are deleted.
    Q_ExcluirTitulos.SQL().AddStrings(
        {"BEGIN",
         "  FOR R IN (SELECT T.SEQUENCIAL_TITULO_PAGAR, T.ORIGEM FROM TALVO_FIN.TITULO_PAGAR T",
         "             WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "                OR T.SEQUENCIAL_TITULO_PAGAR IN (SELECT VN.SEQUENCIAL_TITULO_PAGAR FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
         "                                                  WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)",
         "             ORDER BY T.DATA_VENCIMENTO) LOOP",
         "    IF R.ORIGEM IN ('A', 'T') THEN",
         "      UPDATE TALVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL",
         "       WHERE SEQUENCIAL_TITULO_PAGAR = R.SEQUENCIAL_TITULO_PAGAR;",
         "      DELETE FROM TALVO_MAT.VENCIMENTOS_NOTA",
         "       WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "         AND SEQUENCIAL_TITULO_PAGAR = R.SEQUENCIAL_TITULO_PAGAR;",
         "    ELSE",
         "      DELETE FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = R.SEQUENCIAL_TITULO_PAGAR;",
         "    END IF;",
         "  END LOOP;",
         "END;"});
    // The highest contractual discount of the order items the invoice's occurrence reports return.
    Q_TaxaDescontoContratual.SQL().AddStrings(
        {"SELECT MAX(NVL(IP.DESCONTO_CONTRATUAL, 0)) DESCONTO_CONTRATUAL",
         "  FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B",
         " INNER JOIN TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI ON BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV",
         " INNER JOIN TALVO_VEN.ITEM_PEDIDO IP",
         "    ON IP.SEQUENCIAL_PEDIDO = BI.SEQUENCIAL_PEDIDO AND IP.SEQUENCIAL_ITEM_PEDIDO = BI.SEQUENCIAL_ITEM_PEDIDO",
         " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"});
    // VALOR_ABERTO is what the receivable still owes in total, while VALOR_COMPENSADO adds only
    // the receipts that came from transactions with the payable on the same row. A receivable tied
    // to two payables therefore shows a separate compensated amount for each.
    Q_Titulo_Compensacao.SQL().AddStrings(
        {"SELECT TR.SEQUENCIAL_TITULO_RECEBER, TR.NUMERO_TITULO, TR.DATA_EMISSAO, TR.DATA_VENCIMENTO, TR.VALOR,",
         "       TR.MORA_DIARIA, TR.MULTA, I.CIFRA,",
         "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TR.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,",
         "       C.SEQUENCIAL_TITULO_PAGAR,",
         "       (SELECT NVL(SUM(RF.VALOR_LIQUIDO), 0) FROM TALVO_FIN.RECEBIMENTO_FATURA RF",
         "         INNER JOIN TALVO_FIN.TRANSACAO_RECEBER_PAGAR TRP",
         "            ON TRP.SEQUENCIAL_RECEBIMENTO_FATURA = RF.SEQUENCIAL_RECEBIMENTO_FATURA",
         "         INNER JOIN TALVO_FIN.TRANSACAO_TITULO_PAGAR TTP",
         "            ON TTP.ID_TRANSACAO_TITULO_PAGAR = TRP.ID_TRANSACAO_TITULO_PAGAR",
         "         WHERE RF.SEQUENCIAL_TITULO_RECEBER = C.SEQUENCIAL_TITULO_RECEBER",
         "           AND TTP.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR) VALOR_COMPENSADO",
         "  FROM TALVO_MAT.NOTA_ENTRADA_COMPENSACAO C",
         " INNER JOIN TALVO_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = C.SEQUENCIAL_TITULO_RECEBER",
         "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = TR.CODIGO_INDICE",
         " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         " ORDER BY TR.DATA_VENCIMENTO"});
    Q_Titulo_Compensacao.AfterOpen = [this](Dataset& d) { Q_Titulo_CompensacaoAfterOpen(d); };
    // The order counts: opening the titles sets the buttons from the current row, and the contract
    // rule then overrides them, because it needs to know whether there are titles. The compensated
    // receivables are reread only while their tab is in use.
    TabSheetCusto->OnShow = [this](Component*) {
        AbreTitulos();
        if (tbsTituloReceber->TabVisible)
            ReabreCompensados();
        controlaBotoesTitulosPagar();
        Distribuicao->AbreDistribuicao();
    };
    Distribuicao = new DistribuicaoFinanceira(Cabecalho, Lista, *this);
    Historico = new HistoricoBem(Cabecalho, Lista);
    // Receives GrTitulo, so it has to be created after that group.
    Fechamentos = new FechamentosComissao(Cabecalho, Lista, GrTitulo);
    Ordens = new OrdensCompra(Cabecalho, Lista);
    // The latest header built is the one that answers. The callback captures nothing and reads the
    // pointer at each call, so after the header is gone the payable forms get an empty answer
    // instead of a dangling tab.
    AbaDoCabecalho = this;
    U_Titulo_Pagar::NotaEntradaDetalhe = [] {
        return AbaDoCabecalho ? std::optional(AbaDoCabecalho->NotaAtual()) : std::nullopt;
    };
}

AbaFinanceiro::~AbaFinanceiro()
{
    // Another header may have taken the place in the meantime; its registration must survive the
    // end of this one.
    if (AbaDoCabecalho == this)
        AbaDoCabecalho = nullptr;
    // Called in the destructor body, while the tab's own queries and data sources still exist; C++
    // destroys the members only after the body ends, so the owned components go first.
    DestroyComponents();
}

U_Titulo_Pagar::NotaEntradaAtual AbaFinanceiro::NotaAtual() const
{
    U_Titulo_Pagar::NotaEntradaAtual nota;
    nota.flag = flag;
    nota.InsereDataVencimentoTitulo = InsereDataVencimentoTitulo;
    // Without an invoice row only the two flags are filled and the other fields keep their
    // defaults; reading the fields of a closed query would fail.
    if (!Nota().Active() || Nota().IsEmpty())
        return nota;
    nota.sequencial_nota_entrada = Campo("SEQUENCIAL_NOTA_ENTRADA");
    nota.codigo_empresa = Campo("CODIGO_EMPRESA");
    nota.codigo_fornecedor = Campo("CODIGO_FORNECEDOR");
    nota.codigo_cliente = Campo("CODIGO_CLIENTE");
    nota.valor_total = Campo("VALOR_TOTAL");
    nota.nota_entrada = Campo("NOTA_ENTRADA");
    nota.sequencial_categoria_entrada = Campo("SEQUENCIAL_CATEGORIA_ENTRADA");
    nota.especie = Campo("ESPECIE");
    return nota;
}

SpeedButton* BotaoPesquisa(Form& Dono, const char* Nome, DBEdit* Edit, std::function<void()> Clique)
{
    auto* botao = new SpeedButton(&Dono, Nome, Edit->Parent());
    botao->Caption = "...";
    botao->Hint = "Pesquisar [F3]";
    // The position is computed once from the edit's current place and width, so the edit has to be
    // laid out before this call; later moves are not followed.
    botao->Left = Edit->Left + Edit->Width + 2;
    botao->Top = Edit->Top;
    botao->Width = 23;
    botao->Height = 21;
    botao->OnClick = [Clique](Component*) { Clique(); };
    // F3 goes through the button, so a disabled search does not open from the keyboard either. The
    // assignment takes over the edit's key handler, replacing one set earlier.
    Edit->OnKeyDown = [botao](Component*, int& Key, ShiftState) {
        if (Key == VK_F3 && botao->Enabled)
            botao->Click();
    };
    return botao;
}

bool EscolheNaNota(Dataset& Nota, const char* CampoNota, int Coluna, bool PorPalavra)
{
    // The caller loads the SQL into the shared search form beforehand; here only the result column
    // and the kind of search are set. Cancelling leaves the invoice untouched and returns false,
    // so callers skip their follow-up work.
    F_PesquisaGlobal->ResultField = Coluna;
    F_PesquisaGlobal->WordSearch = PorPalavra;
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    if (escolhido.IsNull())
        return false;
    // Only a record at rest is put into edit mode; one being inserted or edited goes on with its
    // pending values.
    if (Nota.State() == platform::db::DatasetState::Browse)
        Nota.Edit();
    Nota.FieldByName(CampoNota).SetValue(escolhido);
    return true;
}

void AbaFinanceiro::AoMostrarCabecalho()
{
    // The receivables compensated against an invoice that is not a return, for a company that compensates.
    Cabecalho_.AbreParametrosSeFechado();
    // The parameters were opened on the line before, as this reads them directly. An empty
    // DEVOLUCAO counts as 0, that is, as not being a return.
    const bool compensa = Cabecalho_.Q_Parametros.FieldByName("UTILIZA_COMPENSACAO_FINANCEIRA").AsInteger() == 1 &&
                          Numero(Campo("DEVOLUCAO")) == 0;
    tbsTituloReceber->TabVisible = compensa;
    pgcTitulos->Visible = compensa;
    Distribuicao->GrCusto->Height = TabSheetCusto->Height / 2;
    // With the receivables tab the payables group goes into its own tab, whose caption it leaves to the tab.
    if (compensa) {
        ReabreCompensados();
        GrTitulo->SetParent(tbsTituloPagar);
        GrTitulo->Caption.clear();
        pgcTitulos->SetActivePage(tbsTituloPagar);
    } else {
        // Undoes the other branch, caption included, because the same tab may next show an invoice
        // for which the compensation does not apply.
        GrTitulo->SetParent(TabSheetCusto);
        GrTitulo->Caption = kCaptionTitulosPagar;
    }
    Distribuicao->AoMostrarCabecalho();
    Historico->AoMostrarCabecalho();
    Fechamentos->AoMostrarCabecalho();
    Ordens->AoMostrarCabecalho();
}

Dataset& AbaFinanceiro::Nota() const { return Lista_.Q_Nota_Entrada; }

// An invoice without a key gives 0, which the queries of this tab receive as their parameter.
double AbaFinanceiro::SequencialNota() const { return Numero(Campo("SEQUENCIAL_NOTA_ENTRADA")); }

Variant AbaFinanceiro::Campo(const char* Nome) const { return Nota().FieldByName(Nome).AsVariant(); }

void AbaFinanceiro::AbreTitulos()
{
    Q_Titulo_Pagar.Close();
    Q_Titulo_Pagar.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(SequencialNota());
    Q_Titulo_Pagar.Open();
    // Called explicitly so that the buttons are also set when the list comes back empty and there
    // is no row to scroll to.
    Q_Titulo_PagarAfterScroll(Q_Titulo_Pagar);
}

void AbaFinanceiro::ReabreCompensados()
{
    Q_Titulo_Compensacao.Close();
    Q_Titulo_Compensacao.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(SequencialNota());
    Q_Titulo_Compensacao.Open();
}

void AbaFinanceiro::Q_Titulo_PagarAfterOpen(Dataset& DataSet)
{
    for (const char* campo : {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_TOTAL", "DESPESAS", "ABATIMENTO", "DESCONTO",
                              "MULTA", "MORA_DIARIA"})
        DataSet.FieldByName(campo).DisplayFormat = ",0.00";
}

void AbaFinanceiro::Q_Titulo_CompensacaoAfterOpen(Dataset& DataSet)
{
    for (const char* campo : {"VALOR", "VALOR_ABERTO", "MULTA", "MORA_DIARIA", "VALOR_COMPENSADO"})
        DataSet.FieldByName(campo).DisplayFormat = ",0.00";
}

void AbaFinanceiro::view_Titulo_PagarDblClick(Component*)
{
    // A double click follows the same rule as the button, so a title locked by the current state
    // does not open.
    if (b_modifica_vencimento->Enabled)
        b_modifica_vencimentoClick(b_modifica_vencimento);
}

void AbaFinanceiro::Adiciona2Click(Component*)
{
    // The menu and its shortcut keys go through the button's state, so the rules for adding are
    // kept in one place. The other two menu handlers work the same way.
    if (b_add_vencimento->Enabled)
        b_add_vencimentoClick(b_add_vencimento);
}

void AbaFinanceiro::Modifica2Click(Component*)
{
    if (b_modifica_vencimento->Enabled)
        b_modifica_vencimentoClick(b_modifica_vencimento);
}

void AbaFinanceiro::Exclui2Click(Component*)
{
    if (b_exclui_vencimento->Enabled)
        b_exclui_vencimentoClick(b_exclui_vencimento);
}

void AbaFinanceiro::Q_Titulo_PagarAfterScroll(Dataset& DataSet)
{
    // In situation "F" the buttons are left exactly as they are; whatever set them before stays in
    // force while the user moves through the rows.
    if (Campo("SITUACAO").AsString() == "F")
        return;
    // Both buttons start from off, and an empty list or the approval of payables keeps them so.
    // Otherwise a title can be changed unless the ICMS credit setting is active, and deleted only
    // if it did not come from a tax row. A tax title can therefore be modified but not removed
    // from here.
    const bool livre = Cabecalho_.v_credito_icms_ativo_permanente == 0;
    bool modifica = false;
    bool exclui = false;
    if (!Lista_.v_AprovacaoTituloPagar && !DataSet.IsEmpty()) {
        const bool imposto = !DataSet.FieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA").IsNull();
        modifica = livre;
        exclui = livre && !imposto;
    }
    b_modifica_vencimento->Enabled = modifica;
    b_exclui_vencimento->Enabled = exclui;
}

double AbaFinanceiro::Pago() const { return ValorPagoNota(SequencialNota()); }

double AbaFinanceiro::Vinculado() const
{
    // Like Pago, but without the titles born of a tax row, since those are not part of what the
    // supplier is still to be paid. With links of 200 to an advance and 50 to a tax title, Pago
    // gives 250 and this gives 200.
    return Numero(U_TALVO::PrimeiroValor(
        {"SELECT NVL(SUM(VN.VALOR_PAGO), 0) FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
         " INNER JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR",
         " WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND T.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL"},
        {{"NOTA", Variant(SequencialNota())}}));
}

double AbaFinanceiro::Retido() const
{
    // Adds the taxes withheld at source that reduce the supplier's title: those that create no
    // payable of their own, and those that do but are marked to count in the financial value. A
    // type with GERA_TITULO_PAGAR 1 and CONSIDERA_VALOR_FINANCEIRO 0 stays out.
    return Numero(U_TALVO::PrimeiroValor(
        {"SELECT NVL(SUM(T.IMPOSTO_CREDITADO), 0) FROM TALVO_MAT.TRIBUTACAO_ENTRADA T",
         " INNER JOIN TALVO_FIS.TIPO_IMPOSTO TI ON TI.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO",
         " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND TI.RETENCAO_FONTE = 1",
         "   AND (NVL(TI.GERA_TITULO_PAGAR, 0) = 0 OR (TI.GERA_TITULO_PAGAR = 1 AND TI.CONSIDERA_VALOR_FINANCEIRO = 1))"},
        {{"NOTA", Variant(SequencialNota())}}));
}

double AbaFinanceiro::TotalNota() const { return Numero(Campo("VALOR_TOTAL")); }

double AbaFinanceiro::ValorAPagar() const
{
    // An ICMS transfer invoice has a total of zero, yet its credited tax is what the titles must
    // cover. Any other total, and any invoice without that setting, is used as it is.
    if (TotalNota() == 0 && Cabecalho_.NFE_transferenciaICMS == 1)
        return Cabecalho_.ValorNotaTransferenciaICMS(SequencialNota());
    return TotalNota();
}

void AbaFinanceiro::GravaCabecalho()
{
    flag = "Adiciona";
    // The save expects a record in edit mode, and a record already being changed is left alone.
    if (Nota().State() == platform::db::DatasetState::Browse)
        Nota().Edit();
    Cabecalho_.Grava();
    // The invoice goes back to edit mode after the save, so the following steps and the user can
    // go on writing to it.
    Nota().Edit();
    Q_Empenho.Close();
    // The code comes from whichever invoice field the header's first edit is bound to. Q_Empenho
    // stays open on purpose: GeraTituloUnico reads the account from it later without opening it,
    // which is why the header is saved before a title is created.
    Q_Empenho.ParamByName("CODIGO").SetValue(Campo(Cabecalho_.DBEdit1->DataLink.FieldName().c_str()));
    Q_Empenho.Open();
}

void AbaFinanceiro::b_add_vencimentoClick(Component*)
{
    // The button is tested only after this call, so a state that the check changes is already
    // taken into account.
    Cabecalho_.Divergencias->verificaDivergenciaRateioItem();
    if (!b_add_vencimento->Enabled)
        return;
    if (!Cabecalho_.Tributacao->Valida_GeracaoTitPagar_ImpostosRetidos(SequencialNota()))
        return;
    // The total is read after the save, and titles and links are written under the key of the
    // saved invoice, so this has to come before everything below.
    GravaCabecalho();
    const double total = ValorAPagar();
    AdiantamentosDasOrdens(total);
    // Read only now because the step before may have linked advances, and these reduce what is
    // still to be created.
    const double vinculado = Vinculado();
    if (platform::text::SameCents(vinculado, 0) && platform::text::SameCents(total, 0)) {
        MessageDlg(kTotalZero, MsgDlgType::Warning, mbOK);
        return;
    }
    // Links that already exceed the total leave nothing to create. Equality passes and gives a
    // remainder of zero, so no title is created but the compensation can still be tied to an
    // existing one.
    if (platform::text::CompareCents(vinculado, total) > 0) {
        MessageDlg(kTitulosAcimaDoTotal, MsgDlgType::Warning, mbOK);
        return;
    }
    const double restante = total - vinculado;
    bool usaCompensacao = false;
    Compensacao(usaCompensacao);
    const double retido = Retido();
    double titulo = 0;
    // A title is created only if something is left after the withheld tax. A total of 1000 with
    // 300 linked leaves 700, and 50 withheld gives titles of 650. With 40 left and 50 withheld
    // there is none, and titulo stays 0.
    if (platform::text::CompareCents(restante, retido) > 0) {
        const Variant local = EmpresaLocal();
        const Variant parceiro = Parceiro();
        // The two ways exclude each other. FreteAutomatico also leaves the rule query open, and
        // GeraParcelasFrete reads its instalments from there, so the test cannot be dropped or
        // moved behind the call.
        titulo = FreteAutomatico() ? GeraParcelasFrete(restante, retido, local, parceiro)
                                   : GeraTituloUnico(restante, retido, local, parceiro);
    }
    if (usaCompensacao) {
        // Without a new title the compensation is tied to the title the grid stands on. If there
        // is none either, the receivables stay unlinked.
        if (titulo == 0 && !Q_Titulo_Pagar.IsEmpty())
            titulo = Q_Titulo_Pagar.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat();
        if (titulo != 0)
            VinculaCompensacao(titulo);
        ReabreCompensados();
    }
    // The header is pointed back at the invoice query before the fields are enabled again, as the
    // forms opened meanwhile work on other tables.
    Cabecalho_.MainTable = &Lista_.Q_Nota_Entrada;
    AbreTitulos();
    Cabecalho_.habilitaDesabilitaCampos();
}

void AbaFinanceiro::AdiantamentosDasOrdens(double Total)
{
    // An invoice already covered to the cent needs no advance, so the dialog is not even created.
    if (platform::text::CompareCents(Pago(), Total) >= 0)
        return;
    Owned<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento> dialogo(
        Create<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento>(&App(), SequencialNota(), Total, Campo("CGC_FORNECEDOR"),
                                                           Campo("CODIGO_EMPRESA"), [this] { AbreTitulos(); }));
    // The dialog is first used just for its query: the settled advances of the invoice's own
    // orders are linked without asking. It is shown only if the invoice is still not covered and
    // advances remain, and it refreshes the title grid through the callback it was given.
    dialogo->AbreAdiantamentos();
    Ordens->AbreOrdens();
    CompensaAdiantamentosOrdemCompra(dialogo->Q_Titulo_Adiantamento, Ordens->Q_Ordem_Compra_Entregue, TotalNota(),
                                     SequencialNota());
    if (platform::text::CompareCents(Pago(), Total) < 0 && !dialogo->Q_Titulo_Adiantamento.IsEmpty())
        dialogo->ShowModal();
}

void AbaFinanceiro::CompensaAdiantamentosOrdemCompra(Dataset& Adiantamentos, Dataset& Ordens, double Valor,
                                                     double NotaEntrada)
{
    for (Ordens.First(); !Ordens.Eof(); Ordens.Next()) {
        // Read again for each order, because a link made for the previous order counts towards the
        // total. Once the total is reached the remaining orders are passed over.
        const double pago = Pago();
        if (platform::text::CompareCents(pago, Valor) >= 0)
            continue;
        const std::string ano = Ordens.FieldByName("ANO_ORDEM_COMPRA").AsString();
        const std::string numero = Ordens.FieldByName("NUMERO_ORDEM_COMPRA").AsString();
        // Year and number together identify an order; the number alone may repeat from one year to
        // the next.
        Adiantamentos.SetFilter("ano_ordem_compra = " + ano + " and numero_ordem_compra = " + numero);
        Adiantamentos.SetFiltered(true);
        // The first advance of the order decides.
        Adiantamentos.First();
        // Only an advance that has been settled, with DATA_BAIXA filled, is linked by itself. If
        // the first one is not, the order is left to the dialog. The missing amount is taken in
        // whole cents: 1000 less 300 paid passes 700 as the limit.
        if (!Adiantamentos.IsEmpty() && !Adiantamentos.FieldByName("DATA_BAIXA").IsNull())
            LinkaAdiantamento(Adiantamentos, ano, numero,
                              platform::text::FromCents(platform::text::ToCents(Valor) - platform::text::ToCents(pago)),
                              NotaEntrada);
        // The filter goes before the next order sets its own, and the reopen brings in the open
        // values as they are after the link.
        Adiantamentos.SetFiltered(false);
        Adiantamentos.SetFilter("");
        Adiantamentos.Close();
        Adiantamentos.Open();
    }
}

// The settled advance of the order is the invoice's, with its notice.
void AbaFinanceiro::LinkaAdiantamento(Dataset& Adiantamentos, const std::string& AnoOrdem,
                                      const std::string& NumeroOrdem, double Falta, double NotaEntrada)
{
    const double titulo = Adiantamentos.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    {
        // The inner block ends the transaction before the notice, so no lock is held while the
        // message waits for the user. If linking fails, the commit is not reached.
        platform::db::Transaction transacao(Banco());
        // The invoice takes the smaller of what the advance still has open and what the invoice
        // lacks: 500 open against 700 missing links 500, and 900 open links 700.
        VinculaAdiantamento(NotaEntrada, titulo, Adiantamentos.FieldByName("CODIGO_FORNECEDOR").AsFloat(),
                            std::min(Cents(Adiantamentos.FieldByName("VALOR_ABERTO").AsFloat()), Falta));
        transacao.Commit();
    }
    // Read back from the stored rows, so the notice shows what the database holds for this title
    // and invoice, not the amount that was asked for.
    const double compensado = Numero(U_TALVO::PrimeiroValor(
        {"SELECT SUM(VALOR_PAGO) FROM TALVO_MAT.VENCIMENTOS_NOTA",
         " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND SEQUENCIAL_TITULO_PAGAR = :TITULO"},
        {{"NOTA", Variant(NotaEntrada)}, {"TITULO", Variant(titulo)}}));
    MessageDlg("Atenção! Adiantamento gerado a partir da Ordem de Compra " + AnoOrdem + "/" + NumeroOrdem +
                   " incluído automaticamente.\rTítulo: " + Adiantamentos.FieldByName("NUMERO_TITULO").AsString() +
                   " Valor Compensado: " + platform::text::FormatFloat("0.00", compensado),
               MsgDlgType::Information, mbOK);
}

void AbaFinanceiro::Compensacao(bool& Usa)
{
    InseriuCompensacao = false;
    // Usa tells the caller whether the company compensates at all; it stays true even when the
    // clerk declines below. In that case InseriuCompensacao remains false, and VinculaCompensacao
    // takes its second path.
    Usa = Numero(U_TALVO::PrimeiroValor({"SELECT NVL(UTILIZA_COMPENSACAO_FINANCEIRA, 0) FROM TALVO_FIN.PARAMETROS",
                                         " WHERE CODIGO_EMPRESA = :EMPRESA"},
                                        {{"EMPRESA", U_TALVO::EmpresaAtual()}})) == 1;
    if (Numero(Campo("DEVOLUCAO")) != 0)
        return;
    // The list of chosen receivables is kept in a table under this key. It is emptied before a new
    // choice, or VinculaCompensacao would also pick up the ones from the run before.
    U_TALVO::LimpaClausulaIn(kChaveCompensacao);
    if (!Usa)
        return;
    // Only positive open values are added, so a receivable with a negative balance does not hide
    // what another still owes. Without an open amount the clerk is not asked.
    const double aberto = Numero(U_TALVO::PrimeiroValor(
        {"SELECT NVL(SUM(CASE WHEN X.VALOR_ABERTO > 0 THEN X.VALOR_ABERTO END), 0) FROM (",
         "  SELECT TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO",
         "    FROM TALVO_FIN.TITULO_RECEBER T",
         "   WHERE T.CODIGO_CLIENTE = :CLIENTE AND T.DATA_BAIXA IS NULL) X"},
        {{"CLIENTE", Campo("CODIGO_CLIENTE_FORNECEDOR")}}));
    if (aberto <= 0 ||
        MessageDlg(kPerguntaCompensar, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    Owned<TF_Nota_Entrada_Detalhe_Titulos_Compensacao> dialogo(
        Create<TF_Nota_Entrada_Detalhe_Titulos_Compensacao>(&App()));
    dialogo->vSequencialNotaEntrada = SequencialNota();
    auto& q = dialogo->Q_Titulo_Compensacao;
    q.ParamByName("CODIGO_CLIENTE").SetValue(Campo("CODIGO_CLIENTE_FORNECEDOR"));
    q.ParamByName("CODIGO_EMPRESA").SetValue(Campo("CODIGO_EMPRESA"));
    q.ParamByName("MOEDA").SetValue(Campo("CODIGO_INDICE"));
    q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(SequencialNota());
    q.Open();
    // The customer may owe something and still have no row for this company and currency; then
    // there is nothing to choose and the dialog stays closed.
    if (!q.IsEmpty())
        dialogo->ShowModal();
    InseriuCompensacao = dialogo->InseriuCompensacao;
}

Variant AbaFinanceiro::EmpresaLocal() const
{
    // The place of the title is searched in three steps: the current company's parameter, then the
    // user's own setting for the invoice's company, and at last the current company itself, so the
    // result falls back to a company instead of Null.
    Variant local = U_TALVO::PrimeiroValor(
        {"SELECT CODIGO_EMPRESA_LOCAL_TIT_PAGAR FROM TALVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"},
        {{"EMPRESA", U_TALVO::EmpresaAtual()}});
    if (local.IsNull())
        local = U_TALVO::PrimeiroValor({"SELECT CODIGO_EMPRESA_LOCAL FROM TALVO_FIN.PARAMETRO_LOCAL_COBRANCA",
                                        " WHERE USUARIO = TRIM(USER) AND CODIGO_EMPRESA = :EMPRESA"},
                                       {{"EMPRESA", Campo("CODIGO_EMPRESA")}});
    return local.IsNull() ? U_TALVO::EmpresaAtual() : local;
}

Variant AbaFinanceiro::Parceiro() const
{
    const Variant fornecedor = Campo("CODIGO_FORNECEDOR");
    // A supplier code other than zero decides at once. Otherwise the customer's code is returned,
    // and it is stored in the title as the supplier, which is why the customer must also have a
    // relationship of type 3. Without one the operation is aborted, but advances linked before
    // this point stay linked.
    if (Numero(fornecedor) != 0)
        return fornecedor;
    const Variant cliente = Campo("CODIGO_CLIENTE");
    const Variant fornecedorTambem = U_TALVO::PrimeiroValor(
        {"SELECT 1 FROM TALVO_VEN.ENTIDADE E",
         " INNER JOIN TALVO_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE",
         " WHERE E.CODIGO_CLIENTE = :CLIENTE AND R.CODIGO_TIPO_ENTIDADE = 3"},
        {{"CLIENTE", cliente}});
    if (fornecedorTambem.IsNull()) {
        MessageDlg(kClienteNaoFornecedor, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    return cliente;
}

bool AbaFinanceiro::EspecieCategoriaPermitida() const
{
    // True when the user is registered for the species of the invoice's category. A category
    // without a species joins to nothing and gives false. The user name is trimmed and put in
    // upper case to match the form in which it is stored.
    return !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA C",
                                    " INNER JOIN TALVO_FIN.ESPECIE_TITULO_USUARIO E",
                                    "    ON E.ID_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO",
                                    " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA AND E.USUARIO = :USUARIO"},
                                   {{"CATEGORIA", Campo("SEQUENCIAL_CATEGORIA_ENTRADA")},
                                    {"USUARIO", Variant(platform::text::UpperCase(platform::text::Trim(
                                                    U_TALVO::UsuarioAtual())))}})
                .IsNull();
}

bool AbaFinanceiro::FreteAutomatico()
{
    // Closed and opened again each time so that the answer belongs to the current invoice. The
    // rows stay open for GeraParcelasFrete.
    Q_VerificaTransportadora.Close();
    Q_VerificaTransportadora.ParamByName("sequencial_nota_entrada").SetAsFloat(SequencialNota());
    Q_VerificaTransportadora.Open();
    return !Q_VerificaTransportadora.IsEmpty() &&
           Q_VerificaTransportadora.FieldByName("GERA_TITULO_FRETE_AUTO").AsInteger() != 0;
}

std::string AbaFinanceiro::NumeroTitulo() const
{
    platform::db::StoredProc proc(nullptr, "", "Data_Base");
    // Titles created by the add button get their number from this database procedure, following
    // the company's rule for the complement, whereas a row inserted directly in the grid query
    // gets it from NumeroTituloNota.
    proc.StoredProcName = "TALVO_FIN.COMPLEMENTO_TITULO";
    proc.Params().CreateParam(platform::db::DataType::Float, "P_SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(SequencialNota());
    proc.Params().CreateParam(platform::db::DataType::Float, "P_COMPLEMENTO_TITULO")
        .SetValue(U_TALVO::PrimeiroValor(
            {"SELECT COMPLEMENTO_TITULO FROM TALVO_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :EMPRESA"},
            {{"EMPRESA", Campo("CODIGO_EMPRESA")}}));
    proc.Params().CreateParam(platform::db::DataType::Float, "p_numero_complemento").SetValue(Campo("NUMERO_COMPLEMENTO"));
    proc.Params().CreateParam(platform::db::DataType::String, "P_COMPLEMENTO_TITULO_NUMERO",
                              platform::db::ParamDirection::Output);
    proc.ExecProc();
    return proc.ParamByName("P_COMPLEMENTO_TITULO_NUMERO").AsString();
}

// The carrier's instalments in one transaction; the last title's key.
double AbaFinanceiro::GeraParcelasFrete(double Restante, double Retido, const Variant& Local, const Variant& Parceiro)
{
    // Refused before any key is drawn or the transaction is opened, so an abort here leaves no
    // instalment behind.
    if (!EspecieCategoriaPermitida()) {
        MessageDlg(kEspecieFreteNaoPermitida, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    auto& regras = Q_VerificaTransportadora;
    std::vector<RegraParcela> lista;
    for (regras.First(); !regras.Eof(); regras.Next())
        lista.push_back({regras.FieldByName("NUMERO").AsInteger(), regras.FieldByName("PERCENTUAL").AsFloat(),
                         regras.FieldByName("DIAS_VENCIMENTO").AsInteger()});
    // Both columns belong to the rule and not to the instalment, so it does not matter that they
    // are read after the loop, on the last row. Criterion "S" approves only the first of several
    // instalments; a rule with a single instalment is not approved by this path.
    const bool aprovaPrimeira = regras.FieldByName("CRITERIO_APROVACAO_PARCELAS").AsString() == "S" &&
                                regras.FieldByName("ULTIMA_PARCELA").AsInteger() > 1;
    const platform::text::DateTime entrada = Nota().FieldByName("DATA_ENTRADA").AsDateTime();
    double titulo = 0;
    // All instalments are stored in this one transaction, so a failure halfway leaves none of them
    // and the split never reaches the database incomplete.
    platform::db::Transaction transacao(Banco());
    for (const auto& parcela : ParcelasFrete(lista, Restante, Retido)) {
        titulo = U_TALVO::ProximaSequencia("TALVO_FIN.SQ_TITULO_PAGAR");
        auto& q = Q_GeraTituloPagar;
        q.ParamByName("SEQUENCIAL_TITULO_PAGAR").SetAsFloat(titulo);
        q.ParamByName("CODIGO_FORNECEDOR").SetValue(Parceiro);
        q.ParamByName("DATA_EMISSAO").SetAsDateTime(entrada);
        // Days are counted from the entry date: an entry on the 5th with 10 days falls due on the
        // 15th.
        q.ParamByName("DATA_VENCIMENTO").SetAsDateTime(entrada + parcela.DiasVencimento);
        q.ParamByName("VALOR").SetAsFloat(parcela.Valor);
        q.ParamByName("NUMERO_TITULO").SetAsString(NumeroTitulo());
        q.ParamByName("CODIGO_EMPRESA").SetValue(Campo("CODIGO_EMPRESA"));
        q.ParamByName("CODIGO_INDICE").SetValue(Campo("CODIGO_INDICE"));
        q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(SequencialNota());
        q.ParamByName("CODIGO_EMPRESA_LOCAL").SetValue(Local);
        q.ExecSQL();
        // Runs after each insert and in the same transaction, because the cost is built from the
        // title just written. The approval is written between switching the replication mode on
        // and off, and only for instalment number 1 when the rule asks for it.
        Executa({"BEGIN",
                 "  TALVO_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:NOTA, :TITULO);",
                 "  IF :APROVA = 1 THEN",
                 "    TALVO.PKG_RPL.ENABLE_REPLICATION_MODE;",
                 "    UPDATE TALVO_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A'",
                 "     WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO AND NVL(SITUACAO_APROVACAO, 'N') <> 'A';",
                 "    TALVO.PKG_RPL.DISABLE_REPLICATION_MODE;",
                 "  END IF;",
                 "END;"},
                {{"NOTA", Variant(SequencialNota())},
                 {"TITULO", Variant(titulo)},
                 {"APROVA", Variant(aprovaPrimeira && parcela.Numero == 1 ? 1 : 0)}});
    }
    transacao.Commit();
    AbreTitulos();
    // The grid is placed on its last row by due date, and the key returned is that of the last
    // instalment created, which the compensation is then tied to.
    Q_Titulo_Pagar.Last();
    return titulo;
}

// The delivered orders' payment instalments by due date: the first of their forms' days that does not fall
// before the emission; without one, the company's minimum days when it has some.
Variant AbaFinanceiro::DiasPagamentoOrdens() const
{
    // Only the first row is used, so the ORDER BY decides which instalment counts; the identifier
    // settles two that fall due on the same day.
    const Variant dias = U_TALVO::PrimeiroValor(
        {"SELECT F.DIAS FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE OCE",
         " INNER JOIN TALVO_MAT.ORDEM_COMPRA OC",
         "    ON OC.ANO_ORDEM_COMPRA = OCE.ANO_ORDEM_COMPRA AND OC.NUMERO_ORDEM_COMPRA = OCE.NUMERO_ORDEM_COMPRA",
         " INNER JOIN TALVO_MAT.PAGAMENTO_COMPRA PC ON PC.ANO_PROCESSO = OC.ANO_PROCESSO",
         "   AND PC.NUMERO_PROCESSO = OC.NUMERO_PROCESSO AND PC.CODIGO_FORNECEDOR = OC.CODIGO_FORNECEDOR",
         " INNER JOIN TALVO_MAT.FORMA_PAGAMENTO F ON F.SEQUENCIAL_FORMA_PAGAMENTO = PC.SEQUENCIAL_FORMA_PAGAMENTO",
         " WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND F.DIAS >= 0",
         " ORDER BY PC.DATA_VENCIMENTO, PC.ID_PAGAMENTO_COMPRA"},
        {{"SEQUENCIAL_NOTA_ENTRADA", Campo("SEQUENCIAL_NOTA_ENTRADA")}});
    if (!dias.IsNull())
        return dias;
    // The condition on a minimum above zero makes a company without one return Null, and
    // CalculaVencimentoSugerido then suggests nothing.
    return U_TALVO::PrimeiroValor({"SELECT DIAS_MINIMO_VENCIMENTO FROM TALVO_FIN.PARAMETROS",
                                   " WHERE CODIGO_EMPRESA = :EMPRESA AND DIAS_MINIMO_VENCIMENTO > 0"},
                                  {{"EMPRESA", Campo("CODIGO_EMPRESA")}});
}

std::string AbaFinanceiro::CalculaVencimentoSugerido(bool Origem)
{
    // Origem true takes the days from the purchase orders, false from the sales orders behind the
    // return bulletins. The days are added to the issue date, not to the entry date: issued on the
    // 10th with 15 days suggests the 25th. An empty text means that there is no suggestion.
    const Variant dias = Origem ? DiasPagamentoOrdens() : DiasCondicaoPedidos();
    if (dias.IsNull())
        return {};
    return platform::text::FormatDateTime("dd/mm/yyyy", Nota().FieldByName("DATA_EMISSAO").AsDateTime() + dias.AsFloat());
}

// The fewest days of the registered payment conditions of the return bulletins' orders (an instalment's days are
// its DIAS).
Variant AbaFinanceiro::DiasCondicaoPedidos() const
{
    // Reads the orders from the key list, so the caller has to fill that list first; an empty list
    // gives Null through the MIN.
    return U_TALVO::PrimeiroValor(
        {"SELECT MIN(PC.DIAS) FROM TALVO.CLAUSULA_IN CI",
         " INNER JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = CI.NUMERO",
         " INNER JOIN TALVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO",
         " INNER JOIN TALVO_VEN.PARCELA_CONDICAO PC ON PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO",
         " WHERE CI.CHAVE = :CHAVE"},
        {{"CHAVE", Variant(kChavePedidosBoletim)}});
}

// One payable of what remains, a new row of a payable list of its own that the record form shows; it is
// stored there by the clerk, or at once when the configuration inserts the invoices' titles itself. The key
// of the stored title, 0 when the clerk left it unsaved.
double AbaFinanceiro::GeraTituloUnico(double Restante, double Retido, const Variant& Local, const Variant& Parceiro)
{
    // The clerk needs the right to the category's species or, failing that, to the company's
    // default species. Without either the title is refused before anything is inserted.
    const bool especieCategoria = EspecieCategoriaPermitida();
    if (!especieCategoria &&
        U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_MAT.PARAMETRO_MATERIAIS P",
                                " INNER JOIN TALVO_FIN.ESPECIE_TITULO_USUARIO E ON E.ID_ESPECIE_TITULO = P.SEQUENCIAL_ESPECIE_DEFAULT",
                                " WHERE P.CODIGO_EMPRESA = :EMPRESA AND E.USUARIO = :USUARIO"},
                               {{"EMPRESA", Campo("CODIGO_EMPRESA")}, {"USUARIO", Variant(U_TALVO::UsuarioAtual())}})
            .IsNull())
        throw platform::db::DatabaseError(kEspecieNaoPermitida);
    // Orders left by an earlier invoice would shorten the suggested term, so the list is emptied
    // before this invoice's bulletins fill it.
    U_TALVO::LimpaClausulaIn(kChavePedidosBoletim);
    Query& boletins = Cabecalho_.Documentos->Complemento->Q_BO;
    Cabecalho_.Documentos->Complemento->AbreBO();
    Ordens->AbreOrdens();
    std::string sugestao;
    // Bulletins come before purchase orders: if there is one, the orders are not consulted even
    // when the bulletins yield no date.
    if (!boletins.IsEmpty()) {
        for (boletins.First(); !boletins.Eof(); boletins.Next())
            U_TALVO::InsereClausulaIn(kChavePedidosBoletim, boletins.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
        sugestao = CalculaVencimentoSugerido(false);
    } else if (!Ordens->Q_Ordem_Compra_Entregue.IsEmpty()) {
        sugestao = CalculaVencimentoSugerido(true);
    }
    // The list must live until the record form has closed, since that form edits the row inserted
    // here.
    const Owned<TF_Titulo_Pagar> lista = ListaOculta(1);
    lista->titulo = true;
    Query& q = lista->Q_TituloPagar;
    q.Insert();
    // The insert has already given the row its key. It is kept because the query may move or close
    // while the form is open, and the key is used at the end to see whether the title exists.
    const double titulo = q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    const auto valor = [&q](const char* Nome, const Variant& Valor) { q.FieldByName(Nome).SetValue(Valor); };
    valor("SEQUENCIAL_NOTA_ENTRADA", Campo("SEQUENCIAL_NOTA_ENTRADA"));
    valor("CODIGO_EMPRESA", Campo("CODIGO_EMPRESA"));
    valor("CODIGO_EMPRESA_LOCAL", Local);
    const platform::text::DateTime entrada = Nota().FieldByName("DATA_ENTRADA").AsDateTime();
    Cabecalho_.AbreParametrosFinanceiro(Campo("DATA_ENTRADA"));
    Cabecalho_.AbreParametrosSeFechado();
    const auto& financeiro = Cabecalho_.Q_ParametrosFinanceiro;
    // A company with minimum days supplies the due date from its financial parameters, opened just
    // before for this entry date; the others start from the entry date itself.
    platform::text::DateTime vencimento = financeiro.FieldByName("DIAS_MINIMO_VENCIMENTO").AsFloat() > 0
                                              ? financeiro.FieldByName("DATA_VENCIMENTO").AsDateTime()
                                              : entrada;
    // Kept in a member because the payable forms read it through NotaAtual; "S" tells them that
    // the due date was suggested.
    InsereDataVencimentoTitulo = sugestao.empty() ? "" : "S";
    if (!sugestao.empty()) {
        platform::text::DateTime sugerida = platform::text::Today();
        platform::text::TryStrToDate(sugestao, sugerida);
        // A suggestion can only postpone: with the minimum on the 20th, one for the 15th changes
        // nothing and one for the 25th is used. The text comes from CalculaVencimentoSugerido in
        // the day, month and year order read back here.
        vencimento = std::max(vencimento, sugerida);
    }
    Variant desconto;
    if (Cabecalho_.Q_Parametros.FieldByName("GERA_DESC_TIT_ACORDO_COMERCIAL").AsInteger() == 1) {
        Q_TaxaDescontoContratual.Close();
        Q_TaxaDescontoContratual.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(SequencialNota());
        Q_TaxaDescontoContratual.Open();
        // An aggregate gives a row even without matching items, with Null in it; the amount test
        // further down turns that into no discount.
        if (!Q_TaxaDescontoContratual.IsEmpty())
            desconto = Q_TaxaDescontoContratual.FieldByName("DESCONTO_CONTRATUAL").AsVariant();
    }
    valor("CODIGO_FORNECEDOR", Parceiro);
    valor("DATA_EMISSAO", Variant(entrada));
    valor("DATA_VENCIMENTO_ORIGINAL", Variant(vencimento));
    valor("DATA_VENCIMENTO", Variant(vencimento));
    valor("ORIGEM", Variant("M"));
    valor("VALOR", Variant(Restante - Retido));
    valor("NUMERO_TITULO_BANCO", Variant("."));
    // Q_Empenho was opened by GravaCabecalho; a supplier without a row leaves the account empty.
    valor("CODIGO_EMPENHO", Q_Empenho.IsEmpty() ? Variant::Null() : Q_Empenho.FieldByName("CODIGO_EMPENHO").AsVariant());
    valor("CODIGO_INDICE", Campo("CODIGO_INDICE"));
    valor("DESCRICAO_INDICE", Campo("DESCRICAO_INDICE"));
    // The discount is written only if it is worth at least one cent. 2% of 1000 is 20 and is kept,
    // while 0.01% of 10 is 0.001, which rounds to nothing. What is stored is the percentage,
    // marked by "%", not the amount.
    if (Cents(Numero(desconto) * ValorAPagar() / 100) > 0) {
        valor("DESCONTO", desconto);
        valor("DESC_TIPO_DESCONTO", Variant("%"));
        // The limit for the discount is the due date, or the server's current day if the due date
        // has already passed.
        valor("DATA_DESCONTO",
              Variant(std::max(vencimento, platform::text::DateOf(U_TALVO::DataHoraServidor()))));
    }
    valor("NUMERO_TITULO", Variant(NumeroTitulo()));
    valor("RAZAO_SOCIAL_FORNECEDOR",
          U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", Parceiro));
    TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
    // With this setting the title is stored before the form opens, then read again by its key and
    // put into edit mode, because the cost row needs a title that already exists. Without it the
    // form shows a row that is still unsaved, and the clerk decides.
    if (Numero(U_TALVO::LeConfiguracao("insere_titulo_automatico_nf")) == 1) {
        C_DetailGrid2::GravaRegistro(q, {});
        lista->AbreTitulo(titulo);
        q.Edit();
        CustoTituloOrdemCompra(titulo, Restante - Retido);
    }
    detalhe.AtivaOuDesativa = true;
    FechaNovoEOrigem(detalhe);
    detalhe.ShowModal();
    // The table is asked for the key instead of trusting how the form was closed. Returning 0 for
    // an unsaved title makes the add button fall back to an existing title for the compensation.
    const bool gravado = !U_TALVO::RetornaCampo("TALVO_FIN.TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR",
                                                "SEQUENCIAL_TITULO_PAGAR", "", Variant(titulo))
                              .IsNull();
    return gravado ? titulo : 0;
}

// The new payable's cost row: the company's cost object, the first delivered order's commitment and the
// order's share of the title, the order total in the invoice's currency at its issue date.
void AbaFinanceiro::CustoTituloOrdemCompra(double Titulo, double ValorTitulo)
{
    const Variant inicio = U_TALVO::LeConfiguracao("Data_Sistema_Custo_NE");
    const double total = ValorAPagar();
    // Invoices entered before the configured start, or with no start configured, get no cost row.
    // The test on the total also protects the division below from a zero.
    if (inicio.IsNull() || Campo("DATA_ENTRADA").IsNull() ||
        Nota().FieldByName("DATA_ENTRADA").AsDateTime() < inicio.AsDateTime() || total <= 0)
        return;
    Query ordem(nullptr, "", "Data_Base");
    ordem.SQL().AddStrings(
        {"SELECT E.CODIGO_OBJETO_CUSTO, OC.CODIGO_EMPENHO, NVL(OC.VALOR_TOTAL, 0) VALOR_TOTAL,",
         "       NVL(TALVO_FIN.VALOR_INDICE(OC.CODIGO_INDICE, N.DATA_EMISSAO), 0) VALOR_INDICE",
         "  FROM TALVO_MAT.NOTA_ENTRADA N",
         " INNER JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
         " INNER JOIN TALVO_MAT.ORDEM_COMPRA_ENTREGUE OCE ON OCE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA",
         " INNER JOIN TALVO_MAT.ORDEM_COMPRA OC ON OC.ANO_ORDEM_COMPRA = OCE.ANO_ORDEM_COMPRA",
         "                                    AND OC.NUMERO_ORDEM_COMPRA = OCE.NUMERO_ORDEM_COMPRA",
         " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "   AND OC.CODIGO_EMPENHO IS NOT NULL AND E.CODIGO_OBJETO_CUSTO IS NOT NULL",
         " ORDER BY OCE.ID_ORDEM_COMPRA_ENTREGUE"});
    ordem.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(SequencialNota());
    ordem.Open();
    // Without an order that has a commitment, or without a cost object in the company, the title
    // simply goes without a cost row.
    if (ordem.IsEmpty())
        return;
    // The value comes back as 0 when the currency has no quotation on the issue date, and 1 is
    // then used so that the order total is taken as it stands. An order of 500 at 2, an invoice of
    // 2000 and a title of 1900 give 500 * 2 / 2000 * 1900 = 950.
    const double indice = ordem.FieldByName("VALOR_INDICE").AsFloat();
    // The share is the database's decimal arithmetic, rounded there.
    Executa({"INSERT INTO TALVO_FIN.CUSTO_TITULO_PAGAR",
             "  (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR)",
             "VALUES (TALVO_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :TITULO, :OBJETO, :EMPENHO,",
             "        ROUND(:VALOR_ORDEM * :INDICE / :TOTAL * :VALOR_TITULO, 2))"},
            {{"TITULO", Variant(Titulo)},
             {"OBJETO", ordem.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant()},
             {"EMPENHO", ordem.FieldByName("CODIGO_EMPENHO").AsVariant()},
             {"VALOR_ORDEM", ordem.FieldByName("VALOR_TOTAL").AsVariant()},
             {"INDICE", Variant(indice == 0 ? 1.0 : indice)},
             {"TOTAL", Variant(total)},
             {"VALOR_TITULO", Variant(ValorTitulo)}});
}

void AbaFinanceiro::VinculaCompensacao(double Titulo)
{
    const std::pair<std::string, Variant> nota{"NOTA", Variant(SequencialNota())};
    const std::pair<std::string, Variant> titulo{"TITULO", Variant(Titulo)};
    // The dialog has already stored the chosen receivables for this invoice, so they only need the
    // payable's key; the key list limits the update to the ones picked in this run.
    if (InseriuCompensacao) {
        Executa({"UPDATE TALVO_MAT.NOTA_ENTRADA_COMPENSACAO SET SEQUENCIAL_TITULO_PAGAR = :TITULO",
                 " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA",
                 "   AND SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = :CHAVE)"},
                {nota, titulo, {"CHAVE", Variant(kChaveCompensacao)}});
        return;
    }
    // Without a new choice, the receivables already compensated by the invoice are repeated for
    // the new title. With receivables 10 and 11 tied to title 5, title 6 gets its own two rows.
    // The NOT EXISTS makes a second call for the same title add nothing.
    Executa({"INSERT INTO TALVO_MAT.NOTA_ENTRADA_COMPENSACAO",
             "  (ID_NOTA_ENTRADA_COMPENSACAO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_PAGAR)",
             "SELECT DISTINCT NULL, C.SEQUENCIAL_NOTA_ENTRADA, C.SEQUENCIAL_TITULO_RECEBER, :TITULO",
             "  FROM TALVO_MAT.NOTA_ENTRADA_COMPENSACAO C",
             " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :NOTA",
             "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_COMPENSACAO X",
             "                    WHERE X.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND X.SEQUENCIAL_TITULO_PAGAR = :TITULO)"},
            {nota, titulo});
}

void AbaFinanceiro::Q_Titulo_PagarAfterInsert(Dataset& DataSet)
{
    const auto valor = [&](const char* nome, const Variant& v) { DataSet.FieldByName(nome).SetValue(v); };
    valor("SEQUENCIAL_TITULO_PAGAR", Variant(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_TITULO_PAGAR")));
    // These fields have the same name in the invoice and in the title, so one name serves both
    // sides.
    for (const char* nome : {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR"})
        valor(nome, Campo(nome));
    valor("DATA_EMISSAO", Campo("DATA_ENTRADA"));
    valor("CODIGO_INDICE", Variant(1));
    valor("ORIGEM", Variant("M"));
    valor("VALOR", Campo("VALOR_TOTAL"));
    const double nota = Numero(Campo("NOTA_ENTRADA"));
    valor("NUMERO_TITULO", Variant(NumeroTituloNota(nota, Campo("NUMERO_COMPLEMENTO"))));
    valor("NUMERO_TITULO_BANCO", Variant(Variant(nota).AsString()));
    // The query is open only if the header was saved through GravaCabecalho. This account is
    // provisional, since one found through the purchase orders below replaces it.
    if (Q_Empenho.Active() && !Q_Empenho.IsEmpty())
        valor("CODIGO_EMPENHO", Q_Empenho.FieldByName("CODIGO_EMPENHO").AsVariant());
    // The category's species when it exists, else the company's default, else 1.
    Variant especie = U_TALVO::PrimeiroValor(
        {"SELECT E.SEQUENCIAL_ESPECIE_TITULO FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA C",
         " INNER JOIN TALVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO",
         " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"},
        {{"CATEGORIA", Campo("SEQUENCIAL_CATEGORIA_ENTRADA")}});
    if (especie.IsNull())
        especie = U_TALVO::PrimeiroValor({"SELECT NVL(SEQUENCIAL_ESPECIE_DEFAULT, 0) FROM TALVO_MAT.PARAMETRO_MATERIAIS",
                                          " WHERE CODIGO_EMPRESA = :EMPRESA"},
                                         {{"EMPRESA", Campo("CODIGO_EMPRESA")}});
    // The second lookup turns an empty default into 0, so the final 1 applies only to a company
    // without a parameter row.
    valor("SEQUENCIAL_ESPECIE_TITULO", especie.IsNull() ? Variant(1) : especie);
    // The first delivered order whose purchase request gives an account decides it.
    Ordens->AbreOrdens();
    Query& ordens = Ordens->Q_Ordem_Compra_Entregue;
    for (ordens.First(); !ordens.Eof(); ordens.Next()) {
        const Variant empenhoOrdem = U_TALVO::PrimeiroValor(
            {"SELECT NVL(TALVO_MAT.F_EMPENHO_SOLICITACAO(:NUMERO, :ANO), 0) FROM DUAL"},
            {{"NUMERO", ordens.FieldByName("NUMERO_ORDEM_COMPRA").AsVariant()},
             {"ANO", ordens.FieldByName("ANO_ORDEM_COMPRA").AsVariant()}});
        if (!empenhoOrdem.IsNull()) {
            valor("CODIGO_EMPENHO", empenhoOrdem);
            break;
        }
    }
}

// A company the user may not use is refused, not emptied.
void AbaFinanceiro::Q_Titulo_PagarBeforePost(Dataset& DataSet)
{
    // The extra condition lets the lookup find the company only if the user has permission for it,
    // so Null covers both an unknown and a forbidden company. The abort stops the post before the
    // row is stored.
    const Variant empresa = U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "CODIGO_EMPRESA", "CODIGO_EMPRESA",
                                                  "TALVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1",
                                                  DataSet.FieldByName("CODIGO_EMPRESA").AsVariant());
    if (empresa.IsNull()) {
        MessageDlg(kEmpresaNaoPermitidaTitulo, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
}

void AbaFinanceiro::controlaBotoesTitulosPagar()
{
    // Needs the title query already opened for this invoice, as the rule depends on whether there
    // are titles; a closed query counts as having none.
    const auto botoes = BotoesContrato(Cabecalho_.vObrigatorioTituloPagar,
                                       Cabecalho_.contrato_despesa, Q_Titulo_Pagar.Active() && !Q_Titulo_Pagar.IsEmpty(),
                                       Cabecalho_.v_credito_icms_ativo_permanente != 0);
    // The state set from the current title row remains when the contract rule does not apply.
    if (!botoes)
        return;
    b_add_vencimento->Enabled = botoes->adiciona;
    b_modifica_vencimento->Enabled = botoes->modifica;
    b_exclui_vencimento->Enabled = botoes->exclui;
}

void AbaFinanceiro::Verifica_Vencimento()
{
    // Invoices with a zero total, or whose OBRIGATORIO_TITULO_PAGAR is not 1, need no matching
    // titles and pass unchecked.
    if (TotalNota() == 0 || Numero(Campo("OBRIGATORIO_TITULO_PAGAR")) != 1)
        return;
    // The invoice's own titles and, of the titles it pays, the part the links give it.
    const double titulos = Numero(U_TALVO::PrimeiroValor(
        {"SELECT NVL(SUM(X.VALOR), 0) FROM (",
         "  SELECT T.VALOR FROM TALVO_FIN.V_TITULO_PAGAR T",
         "   WHERE T.SEQUENCIAL_NOTA_ENTRADA = :NOTA",
         "     AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
         "                      WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)",
         "  UNION ALL",
         "  SELECT LEAST(T.VALOR, VN.VALOR_PAGO) FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
         "   INNER JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR",
         "   WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :NOTA) X"},
        {{"NOTA", Variant(SequencialNota())}}));
    // A linked title counts for the smaller of its value and its link: an advance of 1000 linked
    // for 300 adds 300. An invoice of 1000 with that advance and an own title of 700 therefore
    // matches.
    const std::string erro = ConfereVencimentos(TotalNota(), titulos);
    if (erro.empty())
        return;
    MessageDlg(erro, MsgDlgType::Error, mbOK);
    // The invoice is put back into edit mode before the abort, so the user can correct it at once;
    // the abort then stops whatever operation asked for the check.
    if (Nota().State() == platform::db::DatasetState::Browse)
        Nota().Edit();
    platform::db::Abort();
}

bool AbaFinanceiro::NotaEditavel() const
{
    // Only these two situations accept changes to the contract fields. In any other the exit
    // handlers return at once, so passing through a field does not touch the invoice.
    const std::string situacao = Campo("SITUACAO").AsString();
    return situacao == "A" || situacao == "D";
}

void AbaFinanceiro::LimpaContrato(bool Titulo)
{
    for (const char* nome : {"ID_CONTRATO", "DESCRICAO_CONTRATO", "VALOR_TITULO", "NUMERO_TITULO", "VENCIMENTO_PARCELA"})
        Nota().FieldByName(nome).Clear();
    // The title key is dropped only when the contract itself was emptied; when only the supplier
    // is missing, the invoice keeps it.
    if (Titulo)
        Nota().FieldByName("SEQUENCIAL_TITULO_PAGAR").Clear();
}

// The supplier's contracts with a pending value: their open titles that no other invoice names.
void AbaFinanceiro::btnContratoClick(Component*)
{
    Foca(Cabecalho_, edtContrato);
    // The search is limited to the supplier's contracts, so without a supplier the contract fields
    // are emptied and the search is not opened.
    if (Numero(Campo("CODIGO_FORNECEDOR")) == 0) {
        LimpaContrato(false);
        MessageDlg(kInformeFornecedor, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    // The search form and its query are shared, so the SQL is replaced completely each time. The
    // aliases are the headings the user sees, and the first column is the one EscolheNaNota writes
    // to the invoice.
    auto& q = F_PesquisaGlobal->Query;
    q.SQL().Clear();
    q.SQL().AddStrings(
        {"SELECT X.ID_CONTRATO \"Contrato\", X.DESCRICAO \"Descrição\", X.ID_TIPO_CONTRATO \"Tipo\",",
         "       X.DESCRICAO_TIPO \"Descrição Tipo\", TO_CHAR(X.PENDENTE, 'FM999G999G990D90') \"Valor Pendente\"",
         "  FROM (SELECT C.ID_CONTRATO, C.DESCRICAO, C.ID_TIPO_CONTRATO, TC.DESCRICAO DESCRICAO_TIPO,",
         "               (SELECT NVL(SUM(T.VALOR), 0) FROM TALVO_FIN.TITULO_PAGAR T",
         "                 WHERE T.ID_CONTRATO = C.ID_CONTRATO AND T.DATA_BAIXA IS NULL",
         "                   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N",
         "                                    WHERE N.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
         "                                      AND N.SEQUENCIAL_NOTA_ENTRADA <> :NOTA)) PENDENTE",
         "          FROM TALVO_FIN.CONTRATO C",
         "          LEFT JOIN TALVO_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO",
         "         WHERE C.CODIGO_FORNECEDOR = :FORNECEDOR) X",
         " WHERE X.PENDENTE > 0 AND UPPER(NVL(X.DESCRICAO, ' ')) LIKE :WordSearch",
         " ORDER BY X.ID_CONTRATO"});
    // The current invoice is exempt from the "no other invoice" test, so the contract it already
    // uses can still be found when it is opened again.
    q.ParamByName("NOTA").SetAsFloat(SequencialNota());
    q.ParamByName("FORNECEDOR").SetValue(Campo("CODIGO_FORNECEDOR"));
    // A choice made in the search does not leave the edit, so its exit handler is called to load
    // the description.
    if (EscolheNaNota(Nota(), "ID_CONTRATO", 1, true))
        edtContratoExit(btnContrato);
}

// The contract's open titles that no other invoice names, the latest due first.
void AbaFinanceiro::btnParcelaClick(Component*)
{
    Foca(Cabecalho_, edtParcela);
    // Instalments are listed within one contract, so the contract has to be chosen first.
    if (Campo("ID_CONTRATO").IsNull()) {
        Nota().FieldByName("NUMERO_TITULO").Clear();
        MessageDlg(kInformeContratoParcela, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    auto& q = F_PesquisaGlobal->Query;
    q.SQL().Clear();
    q.SQL().AddStrings({"SELECT T.SEQUENCIAL_TITULO_PAGAR \"Sequencial\", T.NUMERO_TITULO \"Número Título\",",
                        "       T.DATA_VENCIMENTO \"Data Vencimento\", TO_CHAR(T.VALOR, 'FM999G999G990D90') \"Valor\"",
                        "  FROM TALVO_FIN.TITULO_PAGAR T",
                        " WHERE T.ID_CONTRATO = :CONTRATO AND T.DATA_BAIXA IS NULL",
                        "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N",
                        "                    WHERE N.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
                        "                      AND N.SEQUENCIAL_NOTA_ENTRADA <> :NOTA)",
                        "   AND UPPER(NVL(T.NUMERO_TITULO, ' ')) LIKE :WordSearch",
                        " ORDER BY T.DATA_VENCIMENTO DESC"});
    q.ParamByName("CONTRATO").SetValue(Campo("ID_CONTRATO"));
    q.ParamByName("NOTA").SetAsFloat(SequencialNota());
    // The search writes the title's key and not its number, which identifies one title even if
    // numbers repeat. The number is then looked up from it, because edtParcelaExit treats an empty
    // number as no instalment.
    if (!EscolheNaNota(Nota(), "SEQUENCIAL_TITULO_PAGAR", 1, true))
        return;
    Nota().FieldByName("NUMERO_TITULO").SetValue(U_TALVO::RetornaCampo(
        "TALVO_FIN.TITULO_PAGAR", "NUMERO_TITULO", "SEQUENCIAL_TITULO_PAGAR", "", Campo("SEQUENCIAL_TITULO_PAGAR")));
    edtParcelaExit(btnParcela);
}

// The contract with a pending value; its supplier is the search's concern, not this read's.
void AbaFinanceiro::edtContratoExit(Component*)
{
    if (!NotaEditavel())
        return;
    const Variant contrato = Campo("ID_CONTRATO");
    // Emptying the contract also releases the title chosen through it, so the invoice does not go
    // on pointing at an instalment of a contract it no longer names.
    if (contrato.IsNull()) {
        LimpaContrato(true);
        return;
    }
    if (Numero(Campo("CODIGO_FORNECEDOR")) == 0) {
        LimpaContrato(false);
        MessageDlg(kInformeFornecedor, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    // Uses a private query, since the shared search query may still hold the user's last search.
    auto q = std::make_unique<Query>(nullptr, "", "Data_Base");
    q->SQL().AddStrings({"SELECT C.DESCRICAO FROM TALVO_FIN.CONTRATO C",
                         " WHERE C.ID_CONTRATO = :CONTRATO",
                         "   AND (SELECT NVL(SUM(T.VALOR), 0) FROM TALVO_FIN.TITULO_PAGAR T",
                         "         WHERE T.ID_CONTRATO = C.ID_CONTRATO AND T.DATA_BAIXA IS NULL",
                         "           AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N",
                         "                            WHERE N.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
                         "                              AND N.SEQUENCIAL_NOTA_ENTRADA <> :NOTA)) > 0"});
    q->ParamByName("CONTRATO").SetValue(contrato);
    q->ParamByName("NOTA").SetAsFloat(SequencialNota());
    q->Open();
    // A contract that does not exist and one with nothing pending look the same here: the
    // description is emptied while the number typed stays in the field.
    if (q->IsEmpty()) {
        Nota().FieldByName("DESCRICAO_CONTRATO").Clear();
        return;
    }
    Nota().FieldByName("DESCRICAO_CONTRATO").SetValue(q->FieldByName("DESCRICAO").AsVariant());
    Foca(Cabecalho_, edtParcela);
}

// The contract's open instalment: its due date, number and value.
void AbaFinanceiro::edtParcelaExit(Component*)
{
    if (!NotaEditavel())
        return;
    // The contract and the due date are kept, so the user can pick another instalment of the same
    // contract.
    const auto limpa = [&] {
        for (const char* nome : {"SEQUENCIAL_TITULO_PAGAR", "NUMERO_TITULO", "VALOR_TITULO"})
            Nota().FieldByName(nome).Clear();
    };
    if (Campo("NUMERO_TITULO").IsNull()) {
        limpa();
        return;
    }
    if (Campo("ID_CONTRATO").IsNull()) {
        limpa();
        MessageDlg(kInformeContrato, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    auto q = std::make_unique<Query>(nullptr, "", "Data_Base");
    // If the invoice holds a title key, that key alone decides; contract and number are used only
    // without one. Settled titles and those named by another invoice are never found. If the
    // number repeats within the contract, the earliest due is taken.
    q->SQL().AddStrings({"SELECT T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR",
                         "  FROM TALVO_FIN.TITULO_PAGAR T",
                         " WHERE T.DATA_BAIXA IS NULL",
                         "   AND ((:TITULO IS NOT NULL AND T.SEQUENCIAL_TITULO_PAGAR = :TITULO)",
                         "        OR (:TITULO IS NULL AND T.ID_CONTRATO = :CONTRATO AND T.NUMERO_TITULO = :NUMERO))",
                         "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N",
                         "                    WHERE N.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
                         "                      AND N.SEQUENCIAL_NOTA_ENTRADA <> :NOTA)",
                         " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO DESC"});
    q->ParamByName("TITULO").SetValue(Campo("SEQUENCIAL_TITULO_PAGAR"));
    q->ParamByName("CONTRATO").SetValue(Campo("ID_CONTRATO"));
    q->ParamByName("NUMERO").SetValue(Campo("NUMERO_TITULO"));
    q->ParamByName("NOTA").SetAsFloat(SequencialNota());
    q->Open();
    // When nothing is found, the fields keep their values and no message is shown.
    if (q->IsEmpty())
        return;
    txtValor->Caption = q->FieldByName("VALOR").AsString();
    // All four fields are filled from the same row, so key, due date, number and value on the
    // invoice always describe one title.
    Nota().FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(q->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Nota().FieldByName("VENCIMENTO_PARCELA").SetValue(q->FieldByName("DATA_VENCIMENTO").AsVariant());
    Nota().FieldByName("NUMERO_TITULO").SetValue(q->FieldByName("NUMERO_TITULO").AsVariant());
    Nota().FieldByName("VALOR_TITULO").SetValue(q->FieldByName("VALOR").AsVariant());
}

void AbaFinanceiro::edtDataVencimentoExit(Component*)
{
    if (Cabecalho_.contrato_despesa != 1 || Campo("VENCIMENTO_PARCELA").IsNull())
        return;
    // The dates are compared as day numbers. A due date equal to the entry date is accepted, and
    // only an earlier one is refused.
    if (Numero(Campo("VENCIMENTO_PARCELA")) < Numero(Campo("DATA_ENTRADA"))) {
        MessageDlg(kVencimentoParcelaAnterior, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

void AbaFinanceiro::b_modifica_vencimentoClick(Component*)
{
    if (!b_modifica_vencimento->Enabled || Q_Titulo_Pagar.IsEmpty())
        return;
    // The payable form reads this word through NotaAtual to know which operation opened it.
    flag = "Modifica";
    NotaAbertaPelaImportacao = false;
    const double titulo = Q_Titulo_Pagar.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    // The closing part also runs when the user lacks the right or the form fails, so the header
    // always gets its own table back and the grid shows what is stored.
    ComFinal(
        [&] {
            const Owned<TF_Titulo_Pagar> lista = ListaOculta(titulo);
            // The key came from this tab's grid, so an empty list does not mean a missing title
            // but one the list's rules hide from the user.
            if (lista->Q_TituloPagar.IsEmpty()) {
                MessageDlg(kSemDireitoAlterar, MsgDlgType::Information, mbOK);
                return;
            }
            TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
            FechaNovoEOrigem(detalhe);
            const std::string situacao = Campo("SITUACAO").AsString();
            // Titles of an invoice in one of these situations, and titles split by the carrier's
            // rule, are shown to the form as belonging to a closed invoice.
            detalhe.v_nota_entrada_fechado_ = situacao == "C" || situacao == "F" || situacao == "R" || FreteAutomatico();
            // The list's own change decides whether an approved title is only shown.
            lista->B_Altera->Click();
        },
        [&] {
            Cabecalho_.MainTable = &Lista_.Q_Nota_Entrada;
            AbreTitulos();
        });
}

void AbaFinanceiro::b_exclui_vencimentoClick(Component*)
{
    if (!b_exclui_vencimento->Enabled || Q_Titulo_Pagar.IsEmpty())
        return;
    // Switched off while the deletion runs, so a second click during a message or a query cannot
    // start another one; the closing part sets it again, also after an error.
    b_exclui_vencimento->Enabled = false;
    ComFinal(
        [&] {
            const std::string origem = Q_Titulo_Pagar.FieldByName("ORIGEM").AsString();
            // Freight instalments are one split of one amount, so they go together, whatever the
            // origin of the selected row. Otherwise origin "A" or "T" is only unlinked, since such
            // a title exists apart from the invoice, and the others are deleted.
            if (FreteAutomatico())
                ExcluiTodos();
            else if (origem == "A" || origem == "T")
                DesvinculaTitulo(origem);
            else
                ExcluiTituloDaNota();
        },
        [&] {
            b_exclui_vencimento->Enabled =
                Q_Titulo_Pagar.Active() && !Q_Titulo_Pagar.IsEmpty() && Cabecalho_.v_credito_icms_ativo_permanente == 0;
            if (tbsTituloReceber->TabVisible)
                ReabreCompensados();
        });
}

void AbaFinanceiro::ExcluiTodos()
{
    {
        // The inner block ends the transaction before the grid is read again. A failure in the
        // loop leaves the commit undone, so titles are not removed in part.
        platform::db::Transaction transacao(Banco());
        Q_ExcluirTitulos.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(SequencialNota());
        Q_ExcluirTitulos.ExecSQL();
        transacao.Commit();
    }
    AbreTitulos();
}

void AbaFinanceiro::DesvinculaTitulo(const std::string& Origem)
{
    // Only origin "A" asks for confirmation; "T" is released directly. The title survives in both
    // cases.
    if (Origem == "A" &&
        MessageDlg(kPerguntaDesvincular, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    const Variant titulo = Q_Titulo_Pagar.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant();
    {
        // Reverses VinculaAdiantamento in one transaction: the invoice key leaves the title and
        // the due-date row goes. If only one of them were done, the title would still appear in
        // one half of the grid query.
        platform::db::Transaction transacao(Banco());
        Executa({"UPDATE TALVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL",
                 " WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO"},
                {{"TITULO", titulo}});
        Executa({"DELETE FROM TALVO_MAT.VENCIMENTOS_NOTA",
                 " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND CODIGO_FORNECEDOR = :FORNECEDOR",
                 "   AND SEQUENCIAL_TITULO_PAGAR = :TITULO"},
                {{"NOTA", Variant(SequencialNota())},
                 {"FORNECEDOR", Q_Titulo_Pagar.FieldByName("CODIGO_FORNECEDOR").AsVariant()},
                 {"TITULO", titulo}});
        transacao.Commit();
    }
    AbreTitulos();
}

void AbaFinanceiro::ExcluiTituloDaNota()
{
    // Key, tax row and company are copied before the deletion, because afterwards the query stands
    // on another row or on none. For a title without a tax row the key passed on is 0.
    const double titulo = Q_Titulo_Pagar.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    const double tributacao = Numero(Q_Titulo_Pagar.FieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA").AsVariant());
    // The tax titles are refreshed for the company of the payable deleted, not of the row after it.
    const Variant empresa = Q_Titulo_Pagar.FieldByName("CODIGO_EMPRESA").AsVariant();
    ComFinal(
        [&] {
            // Opened only to see whether the list's rules show this title to the user; the
            // deletion itself works on the tab's own query.
            const Owned<TF_Titulo_Pagar> lista = ListaOculta(titulo);
            if (lista->Q_TituloPagar.IsEmpty())
                MessageDlg(kSemDireitoExcluir, MsgDlgType::Information, mbOK);
            else
                F_Titulo_Pagar_Detalhe->ExcluiRegistro(Q_Titulo_Pagar);
        },
        [&] {
            // Runs even if the deletion was refused or failed, and commits on its own inside the
            // block, so it should not be placed within an open transaction. The grid is read only
            // afterwards, to show the tax titles with their refreshed dates.
            Executa({"BEGIN",
                     "  TALVO_FIN.pkg_titulo_pagar.atualizaimpostotitulodatapgto(:p_sequencial_nota_entrada,",
                     "    :p_seq_tributacao_entrada, :p_codigo_empresa);",
                     "  COMMIT;",
                     "END;"},
                    {{"p_sequencial_nota_entrada", Variant(SequencialNota())},
                     {"p_seq_tributacao_entrada", Variant(tributacao)},
                     {"p_codigo_empresa", empresa}});
            Cabecalho_.MainTable = &Lista_.Q_Nota_Entrada;
            AbreTitulos();
            Cabecalho_.habilitaDesabilitaCampos();
        });
}

}
