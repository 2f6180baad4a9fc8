// The order list's operations on its current order: cancelling, moving and undoing a move, the
// reminders of a new order, and the windows of the bottom panel and the toolbar.

#include "sales/U_DigitacaoPedido.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "billing/U_Faturamento_Acoes.h"
#include "sales/U_AdicionaPedidoRomaneio.h"
#include "sales/U_AdicionaPedidoRomaneioCarregamento.h"
#include "sales/U_DigitacaoPedidoCancelamento.h"
#include "sales/U_DigitacaoPedidoConsultaSaldo.h"
#include "sales/U_DigitacaoPedidoMover.h"
#include "sales/U_DigitacaoPedidoParametroRelatorio.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

void Aviso(const std::string& Mensagem)
{
    MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
}

// Only an explicit Yes returns true; closing the dialog in any other way counts as a refusal.
bool Confirma(const std::string& Pergunta)
{
    return MessageDlg(Pergunta, MsgDlgType::Confirmation, mbYesNo) == mrYes;
}

// A reminder's parameter as stored now: the parameters are read again when open.
bool Ligado(platform::db::Query& Parametros, const char* Parametro)
{
    // With the parameters closed there is nothing to read, so the reminder counts as switched off;
    // this helper does not open a query that was closed.
    if (!Parametros.Active())
        return false;
    // Closing and opening runs the query again, so a parameter changed while the list was open is
    // seen. The query stays open afterwards, and the caller can read further parameters from the
    // same fresh row.
    Parametros.Close();
    Parametros.Open();
    return Parametros.FieldByName(Parametro).AsInteger() == 1;
}

// The orders of the list's company still pending (typed or approved, in no manifest) of the
// connected user's agent; the reminders add their own conditions.
const std::vector<std::string> kPedidosPendentes = {
    "SELECT /*PRG# 0263*/ GREATEST(NVL(P.DATA_ENTREGA, P.DATA_EMISSAO) ",
    "         + NVL((SELECT MAX(X.DIAS_CANCELAMENTO) FROM TALVO_VEN.PARAMETROS_EXCECAO_AGENTE_CAN X ",
    "                 WHERE X.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE AND X.CODIGO_EMPRESA = P.CODIGO_EMPRESA), ",
    "               NVL(PR.DIAS_CANCELAMENTO_PEDIDO, 0)) ",
    "         - TRUNC(SYSDATE), 0) DIAS ",
    "  FROM TALVO_VEN.PEDIDO P ",
    "  LEFT JOIN TALVO_VEN.PARAMETROS PR ON PR.CODIGO_EMPRESA = P.CODIGO_EMPRESA ",
    " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
    "   AND P.SITUACAO IN ('E', 'A') ",
    "   AND P.SEQUENCIAL_ROMANEIO IS NULL ",
    "   AND P.CODIGO_REPRESENTANTE IN (SELECT R.CODIGO_REPRESENTANTE FROM TALVO_FIN.REPRESENTANTE R ",
    "                                    JOIN TALVO_RH.FUNCIONARIO F ON F.ID_ENTIDADE = R.ID_ENTIDADE ",
    "                                   WHERE F.USERNAME = USER) ",
};

// One of the two manifest windows, created as the instance the picker writes into, shown modally
// and released; the orders chosen in the list narrow the queries that carry the marker.
template <class Janela>
void MostraRomaneio(ComponentRef<Janela>& Instancia, Component* Dono, const std::string& Filtro, bool Escolhidos)
{
    // Declared before the guard below, so on leaving, even by an exception, the shared reference
    // is cleared first and the window destroyed after it. Reversing the two declarations would
    // leave the reference pointing at a destroyed window for a moment.
    const Owned<Janela> janela(Create<Janela>(Dono));
    Instancia = janela.get();
    struct Esquece {
        ComponentRef<Janela>& instancia;
        ~Esquece() { instancia = nullptr; }
    } esquece{Instancia};
    janela->vFiltro_digitacao_pedido = Filtro;
    // The marker is itself an SQL comment. With no orders chosen it stays in place and the queries
    // run without this restriction; otherwise it becomes a condition on the rows the caller has
    // already stored under key 2 of CLAUSULA_IN.
    if (Escolhidos)
        for (platform::db::Query* q : {&janela->Q_PedidosRegiao, &janela->Q_PedidosEquipe})
            U_TALVO::SubstituiSQL(*q, "/*FILTRO_PEDIDOS*/",
                                  " AND EXISTS (SELECT 1 FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                                  "PEDIDO.SEQUENCIAL_PEDIDO) ");
    janela->ShowModal();
}

}

void TF_DigitacaoPedido::LigaOperacoes()
{
    B_Cancela->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    B_MoverPedido->OnClick = [this](Component* Sender) { B_MoverPedidoClick(Sender); };
    B_Pesquisa_Principal->OnClick = [this](Component* Sender) { B_Pesquisa_PrincipalClick(Sender); };
    B_Carregamento->OnClick = [this](Component* Sender) { B_CarregamentoClick(Sender); };
    // The orders of a manifest are chosen with Ctrl in the list.
    view_Pedido->MultiSelect = true;
}

// Runs the checks that can refuse a cancellation, cheapest question first: the user's
// confirmation, a link to an occurrence report, then invoices still in force. Only after these
// does Cancela_Pedido open the cancellation window, and the list is then read again.
void TF_DigitacaoPedido::B_CancelaClick(Component*)
{
    if (!Confirma("Deseja cancelar o pedido selecionado ?"))
        return;
    // Kept in a local because the list is closed and reopened further down, and the same key is
    // needed then to find the row again.
    const Variant pedido = MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    Q_VerificaBoletimOcorrencia.Close();
    Q_VerificaBoletimOcorrencia.SQL().SetStrings(
        {"SELECT /*PRG# 0263*/ ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO FROM TALVO_VEN.BOLETIM_PEDIDO_REFATURADO ",
         " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
    Q_VerificaBoletimOcorrencia.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
    Q_VerificaBoletimOcorrencia.Open();
    if (!Q_VerificaBoletimOcorrencia.IsEmpty()) {
        Aviso("Não é possivel Cancelar o Pedido " + platform::text::FormatFloat("0", pedido.AsFloat()) +
              ", ele esta vinculado ao Boletim de Ocorrencia " +
              platform::text::FormatFloat("0", Q_VerificaBoletimOcorrencia.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsFloat()));
        return;
    }
    // Only an invoiced order needs the invoice check. NVL turns a missing SITUACAO into a blank,
    // so an invoice with no status counts as not cancelled; a plain comparison with NULL would
    // drop it from the count and let the order through.
    if (MainTable.FieldByName("CONDICAO_PEDIDO").AsString() == "FATURADO") {
        Q_Nota_Saida.Close();
        Q_Nota_Saida.SQL().SetStrings(
            {"SELECT /*PRG# 0263*/ COUNT(*) QUANTIDADE FROM TALVO_MAT.NOTA_SAIDA ",
             " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND NVL(SITUACAO, ' ') <> 'C'"});
        Q_Nota_Saida.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
        Q_Nota_Saida.Open();
        if (Q_Nota_Saida.FieldByName("QUANTIDADE").AsInteger() > 0) {
            Aviso("É necessário cancelar a(s) nota(s) referente(s) a este pedido! ");
            return;
        }
        // An invoiced order whose invoices are all cancelled gets a second confirmation, on top of
        // the one asked at the start.
        if (!Confirma("Confirma o cancelamento do pedido?"))
            return;
    }
    Cancela_Pedido(pedido.AsFloat());
    // Cancela_Pedido reports no result, so the list is reloaded even when the user backed out
    // there. Reopening loses the current row, hence the Locate.
    MainTable.Close();
    MainTable.Open();
    MainTable.Locate("SEQUENCIAL_PEDIDO", pedido);
}

// The company is read from the list's current row while the order comes as an argument, so the
// list must still stand on that same order when this is called.
void TF_DigitacaoPedido::Cancela_Pedido(double pedido)
{
    const auto roteirizador = verificaPedidoTemRoteirizador(
        static_cast<int>(MainTable.FieldByName("CODIGO_EMPRESA").AsInteger()), static_cast<int>(pedido));
    if (roteirizador.idRoteirizador > 0 &&
        !Confirma("O pedido que está tentando cancelar está vinculado ao roteirizador " +
                  std::to_string(roteirizador.idRoteirizador) + ", deseja realmente cancelar o pedido?"))
        return;
    // Created without an owner component, so this local alone releases the window. The guard
    // clears the global pointer before that happens.
    const Owned<TF_DigitacaoPedidoCancelamento> dialogo(Create<TF_DigitacaoPedidoCancelamento>(nullptr));
    F_DigitacaoPedidoCancelamento = dialogo.get();
    struct Esquece {
        ~Esquece() { F_DigitacaoPedidoCancelamento = nullptr; }
    } esquece;
    dialogo->pedido = pedido;
    dialogo->ShowModal();
}

// Returns the ids of the routing row holding the order in that company, or an empty result when
// there is none. If several rows exist, the ordering makes the one with the lowest
// ID_RETORNO_ROTEIRIZADOR_PEDIDO win.
U_DigitacaoPedido::TRetornoPedido TF_DigitacaoPedido::verificaPedidoTemRoteirizador(int codigoEmpresa, int pedido)
{
    platform::db::Query q("Q_Roteirizador", "Data_Base");
    q.SQL().SetStrings({"SELECT /*PRG# 0263*/ ID_RETORNO_ROTEIRIZADOR, ID_RETORNO_ROTEIRIZADOR_PEDIDO ",
                        "  FROM TALVO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ",
                        " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA ",
                        " ORDER BY ID_RETORNO_ROTEIRIZADOR_PEDIDO"});
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(pedido);
    q.ParamByName("CODIGO_EMPRESA").SetAsInteger(codigoEmpresa);
    q.Open();
    if (q.IsEmpty())
        return {};
    return {static_cast<int>(q.FieldByName("ID_RETORNO_ROTEIRIZADOR").AsInteger()),
            static_cast<int>(q.FieldByName("ID_RETORNO_ROTEIRIZADOR_PEDIDO").AsInteger())};
}

// Serves both the move and its undoing, so the refusals for an order in a manifest, cancelled or
// still open apply to both. The dialog does the work and the list is searched again afterwards.
void TF_DigitacaoPedido::B_MoverPedidoClick(Component*)
{
    auto campo = [this](const char* Nome) -> platform::db::Field& { return MainTable.FieldByName(Nome); };
    // A missing manifest number becomes 0, which the test below reads as not being in any
    // manifest.
    const double romaneio = campo("SEQUENCIAL_ROMANEIO").IsNull() ? 0 : campo("SEQUENCIAL_ROMANEIO").AsFloat();
    if (romaneio > 0) {
        Aviso("Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio " +
              platform::text::FormatFloat("0", romaneio) + "! Por favor verifique.");
        return;
    }
    if (campo("CONDICAO_PEDIDO").AsString() == "CANCELADO") {
        Aviso("Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique.");
        return;
    }
    // A null FECHADO is treated like 0: the order is still open and cannot be moved.
    if (campo("FECHADO").IsNull() || campo("FECHADO").AsInteger() == 0) {
        Aviso("Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique.");
        return;
    }
    if (!MainTable.IsEmpty()) {
        platform::db::Query q("Q_Movido", "Data_Base");
        // Looks for the same order number in another company with a source company recorded. For
        // example, with order 100 current in company 1, a row for 100 in company 2 whose
        // CODIGO_EMPRESA_MOVIDO is 1 gives the warning that it was moved from 1 to 2, and the move
        // stops.
        q.SQL().SetStrings({"SELECT /*PRG# 0263*/ CODIGO_EMPRESA, CODIGO_EMPRESA_MOVIDO FROM TALVO_VEN.PEDIDO ",
                            " WHERE NUMERO_PEDIDO = :NUMERO_PEDIDO AND CODIGO_EMPRESA <> :CODIGO_EMPRESA ",
                            "   AND CODIGO_EMPRESA_MOVIDO IS NOT NULL"});
        q.ParamByName("NUMERO_PEDIDO").SetValue(campo("NUMERO_PEDIDO").AsVariant());
        q.ParamByName("CODIGO_EMPRESA").SetValue(campo("CODIGO_EMPRESA").AsVariant());
        q.Open();
        if (!q.IsEmpty()) {
            Aviso("Atenção, este pedido foi movido da Empresa " + q.FieldByName("CODIGO_EMPRESA_MOVIDO").AsString() +
                  " para a empresa " + q.FieldByName("CODIGO_EMPRESA").AsString() +
                  ". Desfaça a movimentação inicial para que seja possível movê-lo para outra empresa.");
            return;
        }
    }
    {
        // The inner block destroys the dialog before the search below refreshes the list.
        const Owned<TF_DigitacaoPedidoMover> dialogo(Create<TF_DigitacaoPedidoMover>(this));
        F_DigitacaoPedidoMover = dialogo.get();
        struct Esquece {
            ~Esquece() { F_DigitacaoPedidoMover = nullptr; }
        } esquece;
        // The button's caption is the state: any text other than exactly "&Mover" opens the dialog
        // in undo mode. Changing the caption, even its accelerator, changes what this click does.
        dialogo->vDesfazer = B_MoverPedido->Caption != "&Mover";
        dialogo->ShowModal();
    }
    B_LocalizaClick(this);
}

void TF_DigitacaoPedido::verificaPedidoPedentes()
{
    if (!Ligado(Q_Parametros, "emitir_alerta_pedido_pendente"))
        return;
    std::vector<std::string> sql = kPedidosPendentes;
    // Orders issued today are left out. The condition also excludes a null issue date, so DIAS is
    // never null for a row found, and a null result below can only mean no pending order.
    sql.push_back("   AND TRUNC(P.DATA_EMISSAO) < TRUNC(SYSDATE) ");
    const Variant dias = U_TALVO::PrimeiroValor(sql, {{"CODIGO_EMPRESA", Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant()}});
    if (dias.IsNull())
        return;
    const std::string aviso = "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para "
                              "atualizar as infromações.";
    // The days come from the first row found: delivery date, or issue date if there is none, plus
    // the allowed days, minus today, never below 0. Delivery on the 10th with 5 days allowed, seen
    // on the 12th, gives 3; with 0 days allowed, -2 becomes 0. They are mentioned only when
    // automatic cancelling is on.
    Aviso(Q_Parametros.FieldByName("cancelar_aut_pedidos").AsInteger() != 1
              ? aviso
              : aviso + " Não havendo atualizações o pedido será cancelado em " +
                    platform::text::FormatFloat("0", dias.AsFloat()) + " dias!");
}

void TF_DigitacaoPedido::verificaPedidoEntregaFutura()
{
    if (!Ligado(Q_Parametros, "emitir_alert_pedido_dt_futura"))
        return;
    std::vector<std::string> sql = kPedidosPendentes;
    // Here the creation date decides what counts as an earlier day, not the issue date. Only the
    // existence of a row matters; the number of days it returns is not used.
    sql.push_back("   AND TRUNC(P.DATA_CRIACAO) < TRUNC(SYSDATE) AND P.DATA_ENTREGA > TRUNC(SYSDATE) ");
    if (!U_TALVO::PrimeiroValor(sql, {{"CODIGO_EMPRESA", Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant()}}).IsNull())
        Aviso("Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os pedidos "
              "para evitar futuros problemas!");
}

void TF_DigitacaoPedido::B_Pesquisa_PrincipalClick(Component*)
{
    const Owned<TF_DigitacaoPedidoConsultaSaldo> consulta(Create<TF_DigitacaoPedidoConsultaSaldo>(this));
    consulta->ShowModal();
}

void TF_DigitacaoPedido::cxButton1Click(Component*)
{
    // Only the panel of situation filters is handed over for saving, together with the form's
    // name.
    if (MessageDlg("Deseja salvar as personalização de filtros da tela?", MsgDlgType::Confirmation, mbYesNo) == mrYes)
        U_TALVO::GravaPreferenciaUsuario(Name(), *pnSituacoes);
}

// Opens one of the two manifest windows for the orders highlighted in the grid, passing them
// through key 2 of CLAUSULA_IN, and then repeats the list's search.
void TF_DigitacaoPedido::B_CarregamentoClick(Component*)
{
    const Variant permite = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG# 0263*/ NVL(PERMITE_GERAR_ROM_TELA_PEDIDO, 0) FROM TALVO_RH.FUNCIONARIO WHERE USERNAME = USER"});
    // A user with no employee row gives null and is refused just like one whose permission is 0.
    if (permite.IsNull() || permite.AsInteger() != 1) {
        Aviso("Atenção! Usuário sem permissão para gerar romaneio! Verifique!");
        return;
    }
    // Printing uses the same key 2, so rows left from an earlier use must go first or they would
    // be mixed with the present choice.
    U_TALVO::LimpaClausulaIn(2);
    bool escolhidos = false;
    if (MainTable.Active() && !MainTable.IsEmpty()) {
        // Reading each selected row moves the list's cursor; the controls are disabled so the grid
        // does not follow every jump.
        MainTable.DisableControls();
        for (int i = 0; i < view_Pedido->SelectedRecordCount(); ++i) {
            MainTable.GotoBookmark(view_Pedido->GetSelectedBookmark(i));
            // A row without an order number is skipped and does not set the flag. If no selected
            // row has one, the window opens without the restriction instead of matching nothing.
            if (MainTable.FieldByName("SEQUENCIAL_PEDIDO").IsNull())
                continue;
            U_TALVO::InsereClausulaIn(2, Variant(MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsFloat()));
            escolhidos = true;
        }
        MainTable.First();
        MainTable.EnableControls();
    }
    if (U_AdicionaPedidoRomaneio::UtilizaOrdemCarregamento())
        MostraRomaneio(F_AdicionaPedidoRomaneioCarregamento, this, vFiltro_digitacao_pedido, escolhidos);
    else
        MostraRomaneio(F_AdicionaPedidoRomaneio, this, vFiltro_digitacao_pedido, escolhidos);
    // The flag is up only while the search below runs. The guard lowers it on leaving, also when
    // the search throws.
    ChamadaTelaDetalhe = true;
    struct Limpa {
        bool& flag;
        ~Limpa() { flag = false; }
    } limpa{ChamadaTelaDetalhe};
    B_Localiza->Click();
}

// The base's grid listing is left out: for the order list it prints nothing.
void TF_DigitacaoPedido::B_PrintClick(Component*)
{
    if (!MainTable.Active() || MainTable.IsEmpty())
        return;
    U_TALVO::LimpaClausulaIn(2);
    ExpandeItens(false);
    const Owned<TF_DigitacaoPedidoParametroRelatorio> impressao(Create<TF_DigitacaoPedidoParametroRelatorio>(this));
    std::vector<Variant> marcados;
    // The scan for marked rows runs through the whole list, so the user's position is saved here
    // and restored before the fallback to the current order.
    const platform::db::Bookmark atual = MainTable.GetBookmark();
    MainTable.DisableControls();
    // Printing goes by the SELECIONA mark of each row, not by the grid's Ctrl selection that the
    // manifest uses.
    for (MainTable.First(); !MainTable.Eof(); MainTable.Next())
        if (MainTable.FieldByName("SELECIONA").AsInteger() == 1)
            marcados.push_back(MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    MainTable.GotoBookmark(atual);
    MainTable.EnableControls();
    // With nothing marked, the current order alone is printed. This relies on the cursor having
    // been put back just above; otherwise it would stand at the end of the list.
    if (marcados.empty())
        marcados.push_back(MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    for (const Variant& pedido : marcados)
        U_TALVO::InsereClausulaIn(2, pedido);
    // Unlike the manifest windows, the restriction is applied unconditionally, since at least one
    // order has been stored by now.
    U_TALVO::SubstituiSQL(impressao->Q_Pedidos, "/*FILTRO*/",
                          " AND EXISTS (SELECT 1 FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ");
    impressao->ShowModal();
}

bool TF_DigitacaoPedido::ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio)
{
    // With the parameter at 0 the manifest passes without being looked at; otherwise its orders
    // must share a single freight mode.
    return Q_Parametros.FieldByName("validar_tipo_frete_romaneio").AsInteger() == 0 ||
           U_Faturamento_Acoes::ModalidadeFreteUnica(pSequencialRomaneio);
}

// Returns whether the client may enter the manifest and, when it may, records who included it and
// when. On a refusal both fields keep their earlier values, so they are meaningful only after a
// true result.
bool TF_DigitacaoPedido::validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa)
{
    // The overdue-client rule holds only where the company's parameter asks for it.
    const Variant valida = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG# 0263*/ NVL(MAX(P.VALIDA_CLIENTE_DEV_ROMANEIO), 0) FROM TALVO_VEN.PARAMETROS P ",
         " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"},
        {{"CODIGO_EMPRESA", Variant(codigoEmpresa)}});
    // The debt is looked up only when the rule is on. The parameter query uses MAX without
    // grouping, which yields one row even for a company with no parameters, and NVL makes that 0,
    // so the rule is then off.
    const auto debito = valida.AsInteger() == 1
                            ? U_Faturamento_Acoes::DebitoVencidoCliente(codigoEmpresa, codigoCliente, "/*PRG# 0263*/")
                            : std::nullopt;
    if (debito) {
        std::string usuario;
        // The confirmation fills in the user name, which is recorded in place of the connected
        // user's when an overdue client is accepted.
        if (!U_Faturamento_Acoes::ConfirmaClienteInadimplente(this, codigoCliente, debito->RazaoSocial,
                                                              debito->Vencimento, usuario))
            return false;
        usuarioInclusaoRomaneio = usuario;
    } else {
        usuarioInclusaoRomaneio = U_TALVO::UsuarioAtual();
    }
    // The time is taken from the server, so it does not depend on the workstation's clock.
    dataInclusaoRomaneio = U_TALVO::DataHoraServidor();
    return true;
}
