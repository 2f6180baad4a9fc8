// Re-billing from a return-occurrence report: the report's products still to be billed again
// added to the order on its re-delivery manifest, an item replaced by the products of its
// composition, and the re-delivery history page.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/C_DetailGrid2.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/db/StoredProc.h"
#include "platform/db/engine/Format.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_BoletimOcorrenciaRefaturamento.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoControles.h"
#include "sales/U_DigitacaoPedidoSQL.h"

#include <cmath>
#include <exception>
#include <stdexcept>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Field;
using platform::text::Variant;
using U_DigitacaoPedidoControles::Cria;
using U_DigitacaoPedidoControles::Numero;

namespace {

// The one list behind both the SELECT and the INSERT of re-billed items. Column names and values
// are generated from it in the same order, so a column added here reaches both statements.
constexpr const char* kCamposItemRefaturamento[] = {
    "SEQUENCIAL_ITEM_PEDIDO",       "SEQUENCIAL_PEDIDO",          "SEQUENCIAL_PRODUTO",
    "QUANTIDADE",                   "VALOR_UNITARIO",             "TIPO_UNIDADE_MEDIDA",
    "MODO_EMBARQUE",                "PERMITE_CARREGAR_PRODUCAO_DIA", "EXPEDIDO",
    "UNIDADE_MEDIDA_FATURAMENTO",   "VALOR_UNITARIO_FATURAMENTO", "QUANTIDADE_FATURAMENTO",
    "SEQUENCIAL_PRODUTO_FATURAMENTO", "VALOR_UNITARIO_TABELA",    "QUANTIDADE_EXPEDIDO",
    "QUANTIDADE_PESO",              "QUANTIDADE_PESO_BRUTO",      "TRAVA_QTDE_ITEM_REFATURADO",
};

// Joins the names with commas, each behind the prefix: "" gives the column list, ":" the matching
// parameter list.
std::string ListaCampos(const char* Prefixo)
{
    std::string lista;
    for (const char* campo : kCamposItemRefaturamento)
        lista += (lista.empty() ? "" : ", ") + std::string(Prefixo) + campo;
    return lista;
}

// What is left to bill again of a product of the report, for the report row's destination client.
struct Refaturar {
    double quantidade = 0, peso = 0, pesoBruto = 0;
};

// Asks the stored procedure for what remains of one product. The parameters live on in the shared
// Proc between calls, so all four inputs are set each time. The order parameter is always 0, not
// the number of the order being filled.
Refaturar QuantidadeRefaturamento(platform::db::StoredProc& Proc, const Variant& Boletim, const Variant& Produto,
                                  const Variant& Destino)
{
    Proc.ParamByName("p_id_boletim_ocorrencia").SetValue(Boletim);
    Proc.ParamByName("p_sequencial_produto").SetValue(Produto);
    Proc.ParamByName("p_sequencial_pedido_refatura").SetAsFloat(0);
    Proc.ParamByName("p_cliente_destino").SetValue(Destino);
    Proc.ExecProc();
    return {Numero(Proc.ParamByName("p_quantidade_refaturar").Value()),
            Numero(Proc.ParamByName("p_peso_refaturar").Value()),
            Numero(Proc.ParamByName("p_qtde_peso_bruto_refatura").Value())};
}

// Gives callers a reference they need not test for null; without the open report screen it throws,
// with a message fit for the user.
TF_BoletimOcorrenciaRefaturamento& TelaBoletim()
{
    if (!F_BoletimOcorrenciaRefaturamento)
        throw std::runtime_error("O refaturamento é feito a partir da tela de boletins de ocorrência.");
    return *F_BoletimOcorrenciaRefaturamento;
}

}

// Creates the buttons, menu entries, queries and history page once for the form. A button and its
// menu entry call the same handler, so the handlers test the button's Enabled state themselves.
void TF_DigitacaoPedidoDetalhe::CriaRefaturamento()
{
    gbAdicionaItensBO = Cria<GroupBox>(this, "gbAdicionaItensBO", Panel2, 0, 184, 160, 84, " Boletim Ocorrência ");
    b_Composicao = Cria<Button>(this, "b_Composicao", gbAdicionaItensBO, 4, 18, 152, 25, "Inclui Produto Composição");
    B_AdicionaItens = Cria<Button>(this, "B_AdicionaItens", gbAdicionaItensBO, 4, 50, 152, 25,
                                   "Inclui Produto do Boletim de Ocorrência");
    B_AdicionaItens->Hint = B_AdicionaItens->Caption;
    b_Composicao->Hint = b_Composicao->Caption;
    B_AdicionaItens->OnClick = [this](Component*) { B_AdicionaItensClick(); };
    b_Composicao->OnClick = [this](Component*) { b_ComposicaoClick(); };
    IncluirProdutoBoletim1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu5, "IncluirProdutoBoletim1",
                                                         "Incluir Produto do Boletim Ocorrência", "");
    IncluirProdutoComposicao1 =
        C_DetailGrid2::CriaItemMenu(*this, *PopupMenu5, "IncluirProdutoComposicao1", "Incluir Produto Composição", "");
    IncluirProdutoBoletim1->OnClick = [this](Component*) { B_AdicionaItensClick(); };
    IncluirProdutoComposicao1->OnClick = [this](Component*) { b_ComposicaoClick(); };

    // Sums the report's lines by product, price, unit and destination, so a product returned at
    // two prices comes as two rows. Lines bound for another client are left out; lines with no
    // destination are kept. The original order item is an outer join: without it the unit type
    // falls back to 'P' and its billing fields are null. The line value is price times weight for
    // KG, else price times quantity: 12.5 KG at 4 give 50.
    Q_boletim_ocorrencia_dev_item.SQL().SetStrings({
        "SELECT /*PRG#270*/ I.SEQUENCIAL_PRODUTO, B.OPERACAO, B.ID_BOLETIM_OCORRENCIA_DEV, B.TIPO_REFATURAMENTO, ",
        "       SUM(I.PESO) PESO_BO, SUM(I.QUANTIDADE) QUANTIDADE_BO, I.VALOR_UNITARIO VALOR_UNITARIO_BO, ",
        "       SUM(DECODE(NVL(I.CODIGO_UNIDADE_MEDIDA, 'KG'), 'KG', I.PESO, I.QUANTIDADE) * I.VALOR_UNITARIO) VALOR_TOTAL_BO, ",
        "       NVL(I.CODIGO_UNIDADE_MEDIDA, 'KG') CODIGO_UNIDADE_MEDIDA_BO, ",
        "       TALVO_VEN.PESO_BRUTO_PRODUTO(I.SEQUENCIAL_PRODUTO, SUM(I.PESO), 0, SUM(I.QUANTIDADE)) QUANTIDADE_PESO_BRUTO_BO, ",
        "       NVL(IT.TIPO_UNIDADE_MEDIDA, 'P') TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_EXPEDIDO, IT.UNIDADE_MEDIDA_FATURAMENTO, ",
        "       IT.PERMITE_CARREGAR_PRODUCAO_DIA, IT.QUANTIDADE_FATURAMENTO, IT.VALOR_UNITARIO, IT.VALOR_UNITARIO_FATURAMENTO, ",
        "       IT.VALOR_UNITARIO_TABELA, IT.SEQUENCIAL_PRODUTO_FATURAMENTO, IT.MODO_EMBARQUE, P.PESO_BRUTO, ",
        "       P.QUANTIDADE_EMBALAGEM, NVL(PAR.RASTREABILIDADE_REFATURAMENTO, 0) RASTREABILIDADE_REFATURAMENTO, ",
        "       I.CLIENTE_DESTINO_REFATURAMENTO ",
        "  FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B ",
        "  JOIN TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I ON I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV ",
        "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
        "  LEFT JOIN TALVO_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO ",
        "  LEFT JOIN TALVO_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = B.CODIGO_EMPRESA ",
        " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV ",
        "   AND (I.CLIENTE_DESTINO_REFATURAMENTO IS NULL OR I.CLIENTE_DESTINO_REFATURAMENTO = :CLIENTE_REFATURAMENTO) ",
        " GROUP BY I.SEQUENCIAL_PRODUTO, B.OPERACAO, B.ID_BOLETIM_OCORRENCIA_DEV, B.TIPO_REFATURAMENTO, I.VALOR_UNITARIO, ",
        "       NVL(I.CODIGO_UNIDADE_MEDIDA, 'KG'), NVL(IT.TIPO_UNIDADE_MEDIDA, 'P'), IT.QUANTIDADE_EXPEDIDO, ",
        "       IT.UNIDADE_MEDIDA_FATURAMENTO, IT.PERMITE_CARREGAR_PRODUCAO_DIA, IT.QUANTIDADE_FATURAMENTO, IT.VALOR_UNITARIO, ",
        "       IT.VALOR_UNITARIO_FATURAMENTO, IT.VALOR_UNITARIO_TABELA, IT.SEQUENCIAL_PRODUTO_FATURAMENTO, IT.MODO_EMBARQUE, ",
        "       P.PESO_BRUTO, P.QUANTIDADE_EMBALAGEM, NVL(PAR.RASTREABILIDADE_REFATURAMENTO, 0), ",
        "       I.CLIENTE_DESTINO_REFATURAMENTO ",
        " ORDER BY I.SEQUENCIAL_PRODUTO",
    });
    Q_IncluirItemRefaturamento.SQL().SetStrings({"SELECT " + ListaCampos(""),
                                                  "  FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P_SEQUENCIAL_PEDIDO"});
    // Post keeps the row in memory until the AfterPost handler applies it through
    // UpdQ_Item_Refaturado.
    Q_IncluirItemRefaturamento.SetCachedUpdates(true);
    Q_IncluirItemRefaturamento.UpdateObject = &UpdQ_Item_Refaturado;
    std::string valores = ListaCampos(":");
    // Replaces the first match only. The colon in the search text keeps ":EXPEDIDO" from matching
    // inside ":QUANTIDADE_EXPEDIDO". The name has to be in the list, since replace throws when
    // find comes back empty-handed.
    const auto troca = [&valores](const std::string& De, const std::string& Para) {
        valores.replace(valores.find(De), De.size(), Para);
    };
    // Inserted items are stored with EXPEDIDO 1, whatever the dataset's own field holds.
    troca(":EXPEDIDO", "1");
    // The shipped quantity is stored as a whole number: 3.6 becomes 4.
    troca(":QUANTIDADE_EXPEDIDO", "ROUND(:QUANTIDADE_EXPEDIDO)");
    UpdQ_Item_Refaturado.InsertSQL.SetStrings(
        {"INSERT INTO TALVO_VEN.ITEM_PEDIDO (" + ListaCampos("") + ")", "VALUES (" + valores + ")"});
    Q_IncluirItemRefaturamento.BeforePost = [this](platform::db::Dataset&) { Q_IncluirItemRefaturamentoBeforePost(); };
    Q_IncluirItemRefaturamento.AfterPost = [this](platform::db::Dataset&) { Q_IncluirItemRefaturamentoAfterPost(); };
    Q_Composicao.SQL().SetStrings({"SELECT SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE FROM TALVO_VEN.COMPOSICAO ",
                                   " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO ORDER BY SEQUENCIAL_PRODUTO_FILHO"});

    spQuantidadeRefaturar.StoredProcName = "TALVO_VEN.PKG_BOLETIM_PEDIDO_REFATURADO.QUANTIDADEREFATURAMENTO";
    {
        using platform::db::DataType;
        using platform::db::ParamDirection;
        // The names have to match those that QuantidadeRefaturamento sets and reads.
        for (const char* entrada :
             {"p_id_boletim_ocorrencia", "p_sequencial_produto", "p_sequencial_pedido_refatura", "p_cliente_destino"})
            spQuantidadeRefaturar.Params().CreateParam(DataType::Float, entrada);
        for (const char* saida : {"p_quantidade_refaturar", "p_peso_refaturar", "p_qtde_peso_bruto_refatura"})
            spQuantidadeRefaturar.Params().CreateParam(DataType::Float, saida, ParamDirection::Output);
    }

    // Lists the order's reports with OPERACAO 'R'. The reason and the delivery control are outer
    // joins, so a report without a manifest still shows, with those columns blank; as Oracle sorts
    // nulls first in descending order, it stands at the top.
    Q_HistoricoReentrega.SQL().SetStrings({
        "SELECT /*PRG#270*/ CPE.SEQUENCIAL_ROMANEIO_REENTREGA ROMANEIO, B.ID_BOLETIM_OCORRENCIA_DEV, ",
        "       M.CODIGO_MOTIVO_DEVOLUCAO_VENDA || ' - ' || M.DESCRICAO MOTIVO_OCORRENCIA, B.OBSERVACAO, CPE.USUARIO, CPE.DATA ",
        "  FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B ",
        "  LEFT JOIN TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA M ",
        "         ON M.CODIGO_MOTIVO_DEVOLUCAO_VENDA = B.CODIGO_MOTIVO_DEVOLUCAO_VENDA ",
        "  LEFT JOIN TALVO_VEN.CONTROLE_PEDIDO_ENTREGAS CPE ",
        "         ON CPE.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV AND CPE.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO ",
        " WHERE B.OPERACAO = 'R' AND B.SEQUENCIAL_PEDIDO = :sequencial_pedido ",
        " ORDER BY CPE.DATA DESC, B.ID_BOLETIM_OCORRENCIA_DEV",
    });
    Q_HistoricoReentrega.BeforeOpen = [this](platform::db::Dataset&) { Q_HistoricoReentregaBeforeOpen(); };
    // A page of the delivery tab, beside its delivery place.
    tabHistoricoReentrega = new TabSheet(this, "tabHistoricoReentrega", PageControlEntrega);
    tabHistoricoReentrega->Caption = "Histórico Reentrega";
    grdHistoricoReentrega = Cria<DBGrid>(this, "grdHistoricoReentrega", tabHistoricoReentrega, 4, 4, 728, 254);
    grdHistoricoReentrega->Columns = {{"ROMANEIO", "Romaneio", 80},
                                      {"ID_BOLETIM_OCORRENCIA_DEV", "Boletim Ocorrência", 110},
                                      {"MOTIVO_OCORRENCIA", "Motivo", 180},
                                      {"OBSERVACAO", "Observação", 180},
                                      {"USUARIO", "Usuário", 90},
                                      {"DATA", "Data", 90}};
    for (Column& coluna : grdHistoricoReentrega->Columns)
        coluna.ReadOnly = true;
    grdHistoricoReentrega->SetDataSource(&DS_HistoricoReentrega);
}

// The controls are shown only when the order form was opened with origin "BO", and enabled only
// while the header is in edit and the order is not billed. The group box hides its two buttons
// with it, while the menu entries have to be hidden one by one.
void TF_DigitacaoPedidoDetalhe::MostraItensRefaturamento()
{
    const bool refaturamento = F_DigitacaoPedido && F_DigitacaoPedido->origem == "BO";
    const bool habilitado = refaturamento && EmEdicaoCabecalho() &&
                            MainTable->FieldByName("SITUACAO_PED").AsString() != "Faturado";
    gbAdicionaItensBO->Visible = refaturamento;
    for (MenuItem* item : {IncluirProdutoBoletim1, IncluirProdutoComposicao1}) {
        item->Visible = refaturamento;
        item->Enabled = habilitado;
    }
    for (Button* botao : {B_AdicionaItens, b_Composicao})
        botao->Enabled = habilitado;
}

// Hides the page and closes the query first, so the early return for an order without re-delivery
// leaves nothing on show from the order before. The page then appears only if at least one row was
// found.
void TF_DigitacaoPedidoDetalhe::MostraHistoricoReentrega()
{
    tabHistoricoReentrega->TabVisible = false;
    grdHistoricoReentrega->Enabled = false;
    Q_HistoricoReentrega.Close();
    if (MainTable->FieldByName("REENTREGA").AsInteger() != 1)
        return;
    Q_HistoricoReentrega.Open();
    tabHistoricoReentrega->TabVisible = grdHistoricoReentrega->Enabled = !Q_HistoricoReentrega.IsEmpty();
}

// Takes the order number at each opening, so the caller only has to close and open the query.
void TF_DigitacaoPedidoDetalhe::Q_HistoricoReentregaBeforeOpen()
{
    Q_HistoricoReentrega.ParamByName("sequencial_pedido").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
}

// Saves the header, has the manifest generated, checks the client's tax status and then adds the
// report's products. The report screen is fetched first, so without it the method fails before
// anything is saved.
void TF_DigitacaoPedidoDetalhe::B_AdicionaItensClick()
{
    if (!B_AdicionaItens->Enabled)
        return;
    TF_BoletimOcorrenciaRefaturamento& tela = TelaBoletim();
    const double boletim = tela.BoletimEscolhido();
    if (EmEdicaoCabecalho()) {
        try {
            // An EAbort means the save was stopped, and the method ends without a further message;
            // other exceptions go on to the caller.
            Grava();
        } catch (const platform::db::EAbort&) {
            return;
        }
        // The report screen is given the order record before the manifest is generated on it.
        tela.PedidoCabecalho = MainTable;
        Altera();
        const double pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
        try {
            // The order is already stored at this point, so a failure here is answered by having
            // the report screen undo that order before the message is shown.
            tela.geraRomaneioRefaturamento(boletim, pedido);
        } catch (const std::exception& e) {
            tela.desfazPedidoRefaturado(pedido);
            MessageDlg(std::string("Não foi possível incluir o pedido. ") + "\r" + e.what(), MsgDlgType::Error, mbOK);
            return;
        }
    }
    // These checks come after the save: a stop here adds no products but leaves the saved header
    // as it is.
    const std::string sintegra = MainTable->FieldByName("SITUACAO_SINTEGRA").AsString();
    if (sintegra == "B") {
        MessageDlg("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz.", MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    if (sintegra == "N") {
        if (MessageBox("Não foi possível consultar o Cliente na Sefaz.\rDeseja continuar a digitação do pedido?\r"
                       "Obs.: Pode ocasionar problema ao enviar a nota para a Sefaz caso o cliente tenha restrição.",
                       "", MB_YESNO) != IDYES)
            platform::db::Abort();
        // Going on turns "N" into "F", so the question is not asked again for this record.
        MainTable->FieldByName("SITUACAO_SINTEGRA").SetAsString("F");
    }
    IncluiProdutosBoletim(boletim);
    AbreItens();
}

// Walks the report's rows and adds each product through IncluiProdutoBoletim, then marks the order
// itself as shipped where the company does not use traceability for re-billing.
void TF_DigitacaoPedidoDetalhe::IncluiProdutosBoletim(double Boletim)
{
    const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    Q_boletim_ocorrencia_dev_item.Close();
    Q_boletim_ocorrencia_dev_item.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetAsFloat(Boletim);
    Q_boletim_ocorrencia_dev_item.ParamByName("CLIENTE_REFATURAMENTO").SetValue(MainTable->FieldByName("codigo_cliente").AsVariant());
    Q_boletim_ocorrencia_dev_item.Open();
    // Left closed here so that the first product to be inserted opens it with this order's number.
    Q_IncluirItemRefaturamento.Close();
    // Acts only while an exception is passing through: it cancels a row still being filled, so the
    // dataset is not stuck in insert, and reloads the items to show what was written. On a normal
    // end it does nothing, as the caller reloads them.
    struct Reabre {
        TF_DigitacaoPedidoDetalhe& detalhe;
        ~Reabre()
        {
            if (!std::uncaught_exceptions())
                return;
            platform::db::Query& q = detalhe.Q_IncluirItemRefaturamento;
            if (q.Active() && q.State() != DatasetState::Browse)
                q.Cancel();
            detalhe.AbreItens();
        }
    };
    try {
        // Declared inside the try block, so its destructor runs during the unwinding, before the
        // catch below takes the exception.
        Reabre reabre{*this};
        for (Q_boletim_ocorrencia_dev_item.First(); !Q_boletim_ocorrencia_dev_item.Eof(); Q_boletim_ocorrencia_dev_item.Next())
            IncluiProdutoBoletim(pedido);
    } catch (const platform::db::EAbort&) {
        // A refused item has shown its warning and ends the walk; the items written before it stay.
    }
    // The walk may have ended past the last row, so the cursor goes back before the field is read.
    // Any row would do, since the setting belongs to the report's company. This step also runs
    // when a refused item cut the walk short.
    Q_boletim_ocorrencia_dev_item.First();
    if (!Q_boletim_ocorrencia_dev_item.IsEmpty() &&
        Q_boletim_ocorrencia_dev_item.FieldByName("RASTREABILIDADE_REFATURAMENTO").AsFloat() == 0)
        U_DigitacaoPedidoSQL::Executa({"UPDATE TALVO_VEN.PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = :PEDIDO"},
                                      {{"PEDIDO", pedido}});
}

// Adds the current report row as one order item, unless the product is already in the order or
// nothing of it remains to be billed. The loading permission comes from the product as it is now,
// not from the original item.
void TF_DigitacaoPedidoDetalhe::IncluiProdutoBoletim(const Variant& Pedido)
{
    platform::db::Query& bo = Q_boletim_ocorrencia_dev_item;
    const auto campo = [&bo](const char* Nome) { return bo.FieldByName(Nome).AsVariant(); };
    const Variant produto = campo("SEQUENCIAL_PRODUTO");
    const Variant carregaDia =
        U_TALVO::RetornaCampo("TALVO_VEN.PRODUTO", "PERMITE_CARREGAR_PRODUCAO_DIA", "SEQUENCIAL_PRODUTO", "", produto);
    // A product the order already has is not added again.
    if (!U_TALVO::RetornaCampo("TALVO_VEN.ITEM_PEDIDO", "SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO",
                               "SEQUENCIAL_PEDIDO = " + std::to_string(std::llround(Pedido.AsFloat())), produto)
             .IsNull())
        return;
    const Refaturar r = QuantidadeRefaturamento(spQuantidadeRefaturar, campo("ID_BOLETIM_OCORRENCIA_DEV"), produto,
                                                campo("CLIENTE_DESTINO_REFATURAMENTO"));
    // Both figures must be above zero: 5 units with weight 0 are skipped.
    if (r.quantidade <= 0 || r.peso <= 0)
        return;
    // The number is drawn only after the checks, so a skipped product uses none up.
    const double item = U_TALVO::ProximaSequencia("TALVO_VEN.SQ_ITEM_PEDIDO");
    platform::db::Query& q = Q_IncluirItemRefaturamento;
    // Opened at the first insertion and kept open for the rest of the report's rows.
    if (!q.Active()) {
        q.ParamByName("P_SEQUENCIAL_PEDIDO").SetValue(Pedido);
        q.Open();
    }
    q.Insert();
    const auto f = [&q](const char* Nome) -> Field& { return q.FieldByName(Nome); };
    f("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
    f("SEQUENCIAL_PEDIDO").SetValue(Pedido);
    f("SEQUENCIAL_PRODUTO").SetValue(produto);
    // With 10 pieces and 25 of weight left, unit type "P" takes 25 and the others take 10.
    f("QUANTIDADE").SetAsFloat(bo.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() != "P" ? r.quantidade : r.peso);
    f("QUANTIDADE_PESO_BRUTO").SetAsFloat(r.pesoBruto);
    // Prices and units are those of the original order item, and stay null where the report row
    // has none.
    for (const char* copia : {"VALOR_UNITARIO", "TIPO_UNIDADE_MEDIDA", "VALOR_UNITARIO_TABELA", "UNIDADE_MEDIDA_FATURAMENTO",
                              "VALOR_UNITARIO_FATURAMENTO", "SEQUENCIAL_PRODUTO_FATURAMENTO"})
        f(copia).SetValue(campo(copia));
    f("PERMITE_CARREGAR_PRODUCAO_DIA").SetValue(carregaDia);
    // Traceability needs both the company's setting and an original item not shipped in mode "B".
    // A traced item goes in with mode "L", its quantity locked and shipped figures of 0. Any other
    // gets mode "B", no lock, and the remaining quantity and weight as already shipped.
    const bool rastreia =
        Numero(campo("RASTREABILIDADE_REFATURAMENTO")) != 0 && bo.FieldByName("MODO_EMBARQUE").AsString() != "B";
    f("MODO_EMBARQUE").SetAsString(rastreia ? "L" : "B");
    f("TRAVA_QTDE_ITEM_REFATURADO").SetAsFloat(rastreia ? 1 : 0);
    f("QUANTIDADE_EXPEDIDO").SetAsFloat(rastreia ? 0 : r.quantidade);
    f("QUANTIDADE_PESO").SetAsFloat(rastreia ? 0 : r.peso);
    // A null billing quantity on the original item stays null. Otherwise it is replaced by the
    // report's own total, weight for KG and quantity for other units, not by the remainder the
    // procedure returned.
    if (campo("QUANTIDADE_FATURAMENTO").IsNull())
        f("QUANTIDADE_FATURAMENTO").Clear();
    else
        f("QUANTIDADE_FATURAMENTO")
            .SetValue(campo(bo.FieldByName("CODIGO_UNIDADE_MEDIDA_BO").AsString() != "KG" ? "QUANTIDADE_BO" : "PESO_BO"));
    // Post runs the credit check and the header total before the row is accepted, and the INSERT
    // after it.
    q.Post();
}

// Checks the new item against the client's credit and adds its value to the order total. The value
// is rounded to cents first: 12.345 at 3.10 is 38.2695 and counts as 38.27.
void TF_DigitacaoPedidoDetalhe::Q_IncluirItemRefaturamentoBeforePost()
{
    platform::db::Query& q = Q_IncluirItemRefaturamento;
    const double valor = U_DigitacaoPedidoDetalhe::ArredondaCasas(2, Numero(q.FieldByName("Quantidade").AsVariant()) *
                                               Numero(q.FieldByName("Valor_Unitario").AsVariant()));
    // The credit available is not written into the record form's current item: it is not this one.
    if (q.State() == DatasetState::Insert && valor > 0)
        if (const char* advertencia = LimiteCreditoUltrapassado(valor, false)) {
            MessageBox(advertencia, ".:: Advertência ::.", MB_ICONWARNING);
            // Cancel drops the refused row, and Abort raises the EAbort that ends the walk in
            // IncluiProdutosBoletim. Both come before the total is touched, so a refused item adds
            // nothing to it.
            q.Cancel();
            platform::db::Abort();
        }
    // The header has to be in edit before its total can be written.
    if (MainTable->State() == DatasetState::Browse)
        MainTable->Edit();
    MainTable->FieldByName("VALOR_TOTAL")
        .SetAsFloat(platform::db::engine::DecimalSum(Numero(MainTable->FieldByName("VALOR_TOTAL").AsVariant()), valor));
}

// Sends each item to the database at once, so it is in ITEM_PEDIDO before the next report row is
// tested for a product already there.
void TF_DigitacaoPedidoDetalhe::Q_IncluirItemRefaturamentoAfterPost()
{
    Q_IncluirItemRefaturamento.ApplyUpdates();
    Q_IncluirItemRefaturamento.CommitUpdates();
}

// Replaces the current item with the products of its composition. A row still being inserted is
// left alone, since it has no stored item to replace.
void TF_DigitacaoPedidoDetalhe::b_ComposicaoClick()
{
    if (!b_Composicao->Enabled || !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty() ||
        Q_Item_Pedido.State() == DatasetState::Insert)
        return;
    // The key is kept because saving and reopening the order can move the cursor; Locate then
    // returns to the same item.
    const Variant item = Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant();
    if (EmEdicaoCabecalho()) {
        Grava();
        TelaBoletim().PedidoCabecalho = MainTable;
        Altera();
        Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", {item});
    }
    Q_Composicao.Close();
    Q_Composicao.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
    Q_Composicao.Open();
    // Tested before the deletion, so an item without a composition stays in the order.
    if (Q_Composicao.IsEmpty()) {
        MessageDlg("Este produto não possui composição!", MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
    // The parts take the unit of the item they replace.
    const Variant unidade = U_TALVO::PrimeiroValor(
        {"SELECT TIPO_UNIDADE_MEDIDA FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM"}, {{"ITEM", item}});
    // The unit had to be read before this, since it comes from the row deleted here.
    Q_Item_Pedido.Delete();
    const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    // Each part goes in with quantity and price 0 and mode 'B', under a number of its own from the
    // item sequence. The quantity in the composition is not applied.
    for (Q_Composicao.First(); !Q_Composicao.Eof(); Q_Composicao.Next()) {
        const Variant produto = Q_Composicao.FieldByName("SEQUENCIAL_PRODUTO_FILHO").AsVariant();
        U_DigitacaoPedidoSQL::Executa(
            {"INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, ",
             "       VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, PERMITE_CARREGAR_PRODUCAO_DIA) ",
             "VALUES (:ITEM, :PEDIDO, :PRODUTO, 0, 0, :TIPO, 'B', :PERMITE)"},
            {{"ITEM", Variant(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_ITEM_PEDIDO"))},
             {"PEDIDO", pedido},
             {"PRODUTO", produto},
             {"TIPO", unidade},
             {"PERMITE", U_TALVO::RetornaCampo("TALVO_VEN.PRODUTO", "PERMITE_CARREGAR_PRODUCAO_DIA",
                                               "SEQUENCIAL_PRODUTO", "", produto)}});
    }
    // The parts were inserted directly in the table, past Q_Item_Pedido, so the items have to be
    // reloaded to show them.
    AbreItens();
}
