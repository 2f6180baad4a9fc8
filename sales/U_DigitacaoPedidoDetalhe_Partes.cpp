// The order's parties: the agent, the client with its region, postal data and default
// category, the sales team and the commercial section; and the category's exit.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoControles.h"

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using U_DigitacaoPedidoControles::Numero;
using U_DigitacaoPedidoControles::Foca;
using U_DigitacaoPedidoControles::Recusa;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

// Null, blanks and exactly "0" count as not filled in. The comparison with "0" is made on the
// untrimmed text, so "00" or " 0" count as filled.
bool Preenchido(const Variant& v)
{
    return !v.IsNull() && !platform::text::Trim(v.AsString()).empty() && v.AsString() != "0";
}

// The search dialog takes its statement whole: a code goes in as the number it is.
std::string Codigo(const Variant& Valor)
{
    return platform::text::FormatFloat("0", Numero(Valor));
}

// The categories offered to the order, by FILTRO_CATEGORIA_PEDIDO: the agent's, the client's, or
// both marked 'R' and 'C' with either list first; QTDE counts the distinct categories.
std::vector<std::string> SQLCategorias(int Filtro)
{
    // The marker column LISTA tells later which list a row came from. "DEFAULT" is quoted because
    // it is a reserved word in Oracle.
    const std::string agente = "SELECT G.SEQUENCIAL_CATEGORIA_PEDIDO, G.DESCRICAO, NVL(L.\"DEFAULT\", 0) PADRAO, "
                               "       NVL(L.CATEGORIA_DEFAULT, 0) CATEGORIA_DEFAULT, 'R' LISTA "
                               "  FROM TALVO_VEN.CATEGORIA_PEDIDO G "
                               "  JOIN TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE L "
                               "    ON L.SEQUENCIAL_CATEGORIA_PEDIDO = G.SEQUENCIAL_CATEGORIA_PEDIDO "
                               " WHERE L.CODIGO_REPRESENTANTE = :AGENTE";
    const std::string cliente = "SELECT G.SEQUENCIAL_CATEGORIA_PEDIDO, G.DESCRICAO, NVL(L.\"DEFAULT\", 0) PADRAO, "
                                "       NVL(L.CATEGORIA_DEFAULT, 0) CATEGORIA_DEFAULT, 'C' LISTA "
                                "  FROM TALVO_VEN.CATEGORIA_PEDIDO G "
                                "  JOIN TALVO_VEN.CATEGORIA_PEDIDO_CLIENTE L "
                                "    ON L.SEQUENCIAL_CATEGORIA_PEDIDO = G.SEQUENCIAL_CATEGORIA_PEDIDO "
                                " WHERE L.CODIGO_CLIENTE = :CLIENTE";
    // The UNION compares whole rows, and LISTA differs between the two halves, so a category found
    // in both lists stays as two rows. With category 7 in both there are two rows but QTDE is 1,
    // which is why the count is made on distinct numbers. A filter other than 0 and 1 leads to the
    // union.
    const std::string lista = Filtro == 0 ? agente : Filtro == 1 ? cliente : agente + " UNION " + cliente;
    // 'R' sorts after 'C', so the descending order of filter 2 puts the agent's rows first and the
    // ascending order of filter 3 the client's.
    const std::string marca = Filtro == 2 ? "X.LISTA DESC, " : Filtro == 3 ? "X.LISTA ASC, " : "";
    // The list is written in twice, so each of its parameters occurs more than once in the text.
    // B_CategoriaClick joins these strings without a separator, so each seam must keep its blank.
    // The order matters to CategoriaPadraoCliente, which looks at the first row alone: defaults
    // come first, within the leading list when there are two.
    return {"SELECT /*PRG#270*/ X.SEQUENCIAL_CATEGORIA_PEDIDO, X.DESCRICAO, X.PADRAO, X.LISTA, ",
            "       (SELECT COUNT(DISTINCT Y.SEQUENCIAL_CATEGORIA_PEDIDO) FROM (" + lista + ") Y) QTDE ",
            "  FROM (" + lista + ") X ",
            " ORDER BY " + marca + "X.PADRAO DESC, X.CATEGORIA_DEFAULT DESC"};
}

}

// Creates the team, category and section controls and wires the events of the whole party header.
// The edits of client, agent, category and team, and the client and agent buttons, are just wired
// here, so they must exist before this runs.
void TF_DigitacaoPedidoDetalhe::CriaPartes()
{
    b_EquipeVenda = Cria<SpeedButton>(this, "b_EquipeVenda", Panel_Abaixo_DbEdits, 702, 108, 22, 21, "...");
    txtEquipeVenda = Cria<DBText>(this, "txtEquipeVenda", Panel_Abaixo_DbEdits, 728, 112, 110, 14);
    txtEquipeVenda->SetDataSource(&DS_Pedido);
    txtEquipeVenda->SetDataField("DESCRICAO_EQUIPE_VENDA");
    B_Categoria = Cria<SpeedButton>(this, "B_Categoria", Panel_Abaixo_DbEdits, 70, 64, 22, 21, "...");
    // Right of the return invoice's panel, on the same row.
    Panel_Secao = Cria<Panel>(this, "Panel_Secao", Panel_Abaixo_DbEdits, 376, 132, 384, 30);
    // Hidden until a client that has commercial sections is opened; Q_ClienteAfterOpen decides it.
    Panel_Secao->Visible = false;
    Cria<Label>(this, "lblSecao", Panel_Secao, 2, 6, 40, 14, "Seção");
    DBEdit9 = Cria<DBEdit>(this, "DBEdit9", Panel_Secao, 44, 2, 60, 21);
    DBEdit9->SetDataSource(&DS_Pedido);
    DBEdit9->SetDataField("ID_SECAO_COMERCIAL");
    b_secao = Cria<SpeedButton>(this, "b_secao", Panel_Secao, 106, 2, 22, 21, "...");
    auto* secao = Cria<DBText>(this, "txtSecao", Panel_Secao, 132, 6, 248, 14);
    secao->SetDataSource(&DS_Pedido);
    secao->SetDataField("DESCRICAO_SECAO_COMERCIAL");
    // The edits by number: DBEdit4 is the client, DBEdit1 the agent, DBEdit3 the category and
    // DBEdit9 the section. The search buttons call the exit handlers directly, so what must happen
    // after a choice belongs in those handlers.
    DBEdit4->OnEnter = [this](Component*) { DBEdit4Enter(); };
    DBEdit4->OnExit = [this](Component*) { DBEdit4Exit(); };
    DBEdit1->OnExit = [this](Component*) { DBEdit1Exit(); };
    DBEdit3->OnExit = [this](Component*) { DBEdit3Exit(); };
    DBEdit9->OnExit = [this](Component*) { DBEdit9Exit(); };
    dbEquipeVenda->OnExit = [this](Component*) { dbEquipeVendaExit(); };
    B_Cliente->OnClick = [this](Component*) { B_ClienteClick(); };
    b_representante->OnClick = [this](Component*) { b_representanteClick(); };
    B_Categoria->OnClick = [this](Component*) { B_CategoriaClick(); };
    b_secao->OnClick = [this](Component*) { b_secaoClick(); };
    b_EquipeVenda->OnClick = [this](Component*) { b_EquipeVendaClick(); };
    using std::placeholders::_1, std::placeholders::_2, std::placeholders::_3;
    DBEdit4->OnKeyDown = std::bind(&TF_DigitacaoPedidoDetalhe::DBEdit4KeyDown, this, _1, _2, _3);
    DBEdit1->OnKeyDown = std::bind(&TF_DigitacaoPedidoDetalhe::DBEdit1KeyDown, this, _1, _2, _3);
    DBEdit3->OnKeyDown = std::bind(&TF_DigitacaoPedidoDetalhe::DBEdit3KeyDown, this, _1, _2, _3);
    DBEdit9->OnKeyDown = std::bind(&TF_DigitacaoPedidoDetalhe::DBEdit9KeyDown, this, _1, _2, _3);
    dbEquipeVenda->OnKeyDown = std::bind(&TF_DigitacaoPedidoDetalhe::dbEquipeVendaKeyDown, this, _1, _2, _3);
    // One query serves client and agent alike; whoever opened it last decides which entity it
    // holds.
    Q_Entidade.SQL().SetStrings(
        {"SELECT /*PRG#270*/ ID_ENTIDADE FROM TALVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"});
    Q_Categoria.SQL().SetStrings({
        "SELECT /*PRG#270*/ BLOQUEIO_POR_LIMITE, NECESSITA_APROVACAO, SUB_OPERACAO, GERAR_NOTA_REMESSA, ",
        "       INFORMAR_QTDE_AUX_MOV_ESTOQUE, UTILIZA_COTA_ESTOQUE ",
        "  FROM TALVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO",
    });
    // The flags that depend on the category are set in this event, so reopening Q_Categoria is
    // enough to refresh them.
    Q_Categoria.AfterOpen = [this](platform::db::Dataset&) { Q_CategoriaAfterOpen(); };
}

void TF_DigitacaoPedidoDetalhe::DBEdit4KeyDown(Component*, int& Key, ShiftState)
{
    // Escape leads back to the agent, the step before the client. The key then still goes through
    // the common search handling below.
    if (Key == VK_ESCAPE)
        Foca({DBEdit1, Panel_AgenteCliente});
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, B_Cliente);
}

void TF_DigitacaoPedidoDetalhe::DBEdit1KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, b_representante);
}

void TF_DigitacaoPedidoDetalhe::DBEdit3KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, B_Categoria);
}

void TF_DigitacaoPedidoDetalhe::DBEdit9KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, b_secao);
}

void TF_DigitacaoPedidoDetalhe::dbEquipeVendaKeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, b_EquipeVenda);
}

// An empty client query counts as a client with no sections and with no purchase order data
// required, so nothing of the previous client remains in these settings.
void TF_DigitacaoPedidoDetalhe::Q_ClienteAfterOpen()
{
    const double temSecao = Q_Cliente.IsEmpty() ? 0 : Numero(Q_Cliente.FieldByName("TEM_SECAO").AsVariant());
    // The section panel changes just while the order is being edited; on a record that is only
    // being looked at it stays as it was.
    if (C_DetailGrid2::EmEdicao(MainTable))
        Panel_Secao->Visible = temSecao > 0;
    // The section brings the table. A client without sections has its table edit set by the
    // table default, which the credit figures' later reopening must not undo.
    if (MainTable->State() == DatasetState::Insert && temSecao > 0)
        U_DigitacaoPedidoControles::Habilita({DBEdit5, B_TabelaPreco}, false);
    // Kept in the form so that it can be consulted after Q_Cliente is closed or reopened.
    vExigeInfPedidoCompraXML =
        Q_Cliente.IsEmpty() ? 0 : static_cast<int>(Numero(Q_Cliente.FieldByName("EXIGE_INF_PEDIDO_COMPRA_XML").AsVariant()));
}

// Both settings fall back to their neutral value, 0 and false, when the category query is empty,
// so an earlier category's demands do not last.
void TF_DigitacaoPedidoDetalhe::Q_CategoriaAfterOpen()
{
    const bool linha = !Q_Categoria.IsEmpty();
    // The auxiliary quantity is demanded just under the "METODO_M" billing method; with another
    // method the result is 0 even if the category asks for it.
    vExigeInfQtdeAuxiliar = linha && F_DigitacaoPedido->vCalculoFaturamento == "METODO_M"
                                ? static_cast<int>(Numero(Q_Categoria.FieldByName("INFORMAR_QTDE_AUX_MOV_ESTOQUE").AsVariant()))
                                : 0;
    vValidarCotaEstoqueComercial = linha && Numero(Q_Categoria.FieldByName("UTILIZA_COTA_ESTOQUE").AsVariant()) == 1;
}

// Opens the entity and its client record for one entity code and copies the client's code, name
// and state to the order. It writes to MainTable, so the order must be in edit or insert state. It
// also leaves Q_Entidade on the client's entity, which matters to DBEdit1Exit, as that method uses
// the same query.
void TF_DigitacaoPedidoDetalhe::AbreClienteEntidade(const Variant& Entidade)
{
    Q_Entidade.Close();
    Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(Entidade);
    Q_Entidade.Open();
    Q_Cliente.Close();
    Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(Entidade);
    // The client's row depends on the order's company too, so a change of company needs this query
    // opened again.
    Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_Cliente.Open();
    // With no client found each value becomes null, so the fields below are emptied instead of
    // keeping the previous client's data.
    const auto cli = [this](const char* Campo) {
        return Q_Cliente.IsEmpty() ? Variant::Null() : Q_Cliente.FieldByName(Campo).AsVariant();
    };
    MainTable->FieldByName("CODIGO_CLIENTE").SetValue(cli("CODIGO_CLIENTE"));
    MainTable->FieldByName("NOME_CLIENTE").SetValue(cli("NOME"));
    // Null becomes an empty string, so that the comparison with "EX" in PadroesCliente simply
    // fails for a client without a state.
    vUf_Cliente = cli("UF").IsNull() ? std::string() : cli("UF").AsString();
}

// Remembers the client on entry; DBEdit4Exit stores the code found on leaving in vcodClienteNovo,
// and the difference between the two means that the client was changed. Both are entity codes, not
// CODIGO_CLIENTE.
void TF_DigitacaoPedidoDetalhe::DBEdit4Enter()
{
    vcodClienteAntigo = Numero(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").AsVariant());
}

// Copies the client's registered region to the order. It reads CODIGO_CLIENTE, so
// AbreClienteEntidade must have filled that field before. A client without a region is refused
// before either field is written, which keeps the order's earlier region.
void TF_DigitacaoPedidoDetalhe::RegiaoCliente()
{
    const Variant regiao = U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_CLIENTE", "",
                                                 MainTable->FieldByName("CODIGO_CLIENTE").AsVariant());
    if (regiao.IsNull())
        Recusa(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe "
               "uma região \r na tela de seleção de pedidos.",
               MsgDlgType::Information);
    MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA").SetValue(regiao);
    MainTable->FieldByName("REGIAO_VENDA")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", "", regiao));
}

// Used when the client is chosen before the agent: it loads the client, takes its region, and
// looks for the agents who serve the client in that region. Exactly one agent can be put into the
// order by itself; with several the user has to choose.
void TF_DigitacaoPedidoDetalhe::buscaDadosCliente()
{
    const Variant entidade = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").AsVariant();
    // The client is loaded again just for a changed order that is not being left; otherwise the
    // region below is taken from the CODIGO_CLIENTE already in the record.
    if (!entidade.IsNull() && U_TALVO::RegistroAlterado(MainTable) && !sair)
        AbreClienteEntidade(entidade);
    // The region has to be set before the agents are searched, because it is one of that query's
    // parameters.
    RegiaoCliente();
    platform::db::Query agentes("Q_AgentesCliente", "Data_Base");
    // The inner DISTINCT removes repeats that come from the joins, and the window count then puts
    // the number of agents on each row: two agents give two rows, both with QTDE_AGENTE 2. Links
    // marked as deleted are left out. The region must have some user assigned, not necessarily the
    // current one.
    agentes.SQL().SetStrings({
        "SELECT /*PRG#270*/ X.CODIGO_ENTIDADE, X.ENTIDADE_REPRESENTANTE, ",
        "       COUNT(*) OVER (PARTITION BY X.CODIGO_ENTIDADE) QTDE_AGENTE ",
        "  FROM (SELECT DISTINCT EC.CODIGO_ENTIDADE, ER.CODIGO_ENTIDADE ENTIDADE_REPRESENTANTE ",
        "          FROM TALVO_VEN.ENTIDADE EC ",
        "          JOIN TALVO_FIN.CLIENTE C ON C.ID_ENTIDADE = EC.ID_ENTIDADE ",
        "          JOIN TALVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE ",
        "           AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL ",
        "          JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE ",
        "          JOIN TALVO_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE ",
        "          JOIN TALVO_FIN.REGIAO_REPRESENTANTE RR ON RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE ",
        "          JOIN TALVO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA ",
        "         WHERE RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO AND EC.CODIGO_ENTIDADE = :ENTIDADE ",
        "           AND EXISTS (SELECT 1 FROM TALVO_FIN.REGIAO_USUARIO RU ",
        "                        WHERE RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA)) X",
    });
    agentes.ParamByName("REGIAO").SetValue(MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA").AsVariant());
    agentes.ParamByName("ENTIDADE").SetValue(entidade);
    agentes.Open();
    // Stopping here also protects the lines below, which read the query's first row.
    if (agentes.IsEmpty())
        Recusa("Não existe Representante relacionado com este cliente!", MsgDlgType::Warning, {DBEdit4, Panel_AgenteCliente});
    // The single agent replaces only an agent already shown (the callers run it with none).
    if (Numero(agentes.FieldByName("QTDE_AGENTE").AsVariant()) == 1 && !platform::text::Trim(DBEdit1->Text()).empty()) {
        // The agent is written before the two exits run. DBEdit1Exit completes the agent's data,
        // and DBEdit4Exit then finds the agent filled in and goes on to the link check instead of
        // calling this method again, which is what ends the mutual calls.
        MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")
            .SetValue(agentes.FieldByName("ENTIDADE_REPRESENTANTE").AsVariant());
        DBEdit1Exit();
        DBEdit4Exit();
    }
}

// Checks that an active link joins the order's client to its agent. Under the "R" filter the
// client's region must also fit: either the order's own region or one of the agent's regions. The
// method returns quietly when the link exists and stops the caller when it does not.
void TF_DigitacaoPedidoDetalhe::ChecaClienteRepresentante()
{
    const bool porRegiao = vFiltro_digitacao_pedido == "R";
    const double regiao = Numero(MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA").AsVariant());
    // The order's region is binding just while the client is the same. With region 5 and client
    // 120 before and after, the client must be in region 5; if the client changes from 120 to 130,
    // one of the agent's regions is enough.
    const bool regiaoFixa = porRegiao && regiao != 0 && vcodClienteAntigo == vcodClienteNovo;
    if (porRegiao && !regiaoFixa) {
        // List 2 is shared with B_ClienteClick. It is emptied first, since regions left from an
        // earlier agent would let clients of those regions pass.
        U_TALVO::LimpaClausulaIn(2);
        platform::db::Query regioes("Q_RegioesAgente", "Data_Base");
        regioes.SQL().SetStrings({"SELECT /*PRG#270*/ DISTINCT SEQUENCIAL_REGIAO_VENDA FROM TALVO_FIN.REGIAO_REPRESENTANTE ",
                                  " WHERE CODIGO_REPRESENTANTE = :AGENTE"});
        regioes.ParamByName("AGENTE").SetValue(MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant());
        regioes.Open();
        // An agent without regions puts a single 0 into the list, so the condition below still has
        // a row to compare with.
        if (regioes.IsEmpty())
            U_TALVO::InsereClausulaIn(2, Variant(0));
        for (regioes.First(); !regioes.Eof(); regioes.Next())
            U_TALVO::InsereClausulaIn(2, regioes.FieldByName("SEQUENCIAL_REGIAO_VENDA").AsVariant());
    }
    // The :REGIAO parameter occurs in the text just in the fixed case, so it is added to the
    // parameters under the same condition below. The two must change together.
    const std::string regra = !porRegiao ? ""
                              : regiaoFixa
                                  ? "   AND C.SEQUENCIAL_REGIAO_VENDA = :REGIAO "
                                  : "   AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2) ";
    std::vector<std::pair<std::string, Variant>> parametros{
        {"AGENTE", MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant()},
        {"ENTIDADE", MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").AsVariant()}};
    if (regiaoFixa)
        parametros.emplace_back("REGIAO", Variant(regiao));
    // The query selects the constant 1, so a null first value means that no row was found and no
    // link exists.
    const bool ligado = !U_TALVO::PrimeiroValor(
                             {"SELECT /*PRG#270*/ 1 FROM TALVO_FIN.CLIENTE_REPRESENTANTE CR ",
                              "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE ",
                              "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE ",
                              " WHERE CR.CODIGO_REPRESENTANTE = :AGENTE AND E.CODIGO_ENTIDADE = :ENTIDADE ",
                              "   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL ", regra},
                             parametros)
                             .IsNull();
    if (ligado)
        return;
    // Outside the region filter the refusal ends the method here and the client's code stays in
    // the order. The lines below, which clear that code, count on Recusa not returning.
    if (!porRegiao)
        Recusa("Este Cliente não é deste Representante!", MsgDlgType::Warning, {DBEdit4});
    MessageDlg("Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!",
               MsgDlgType::Warning, mbOK);
    // Under the region filter the rejected client is removed, the focus returns to its edit, and
    // Abort ends the exit handler, so that PadroesCliente does not run for an emptied client.
    MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").Clear();
    Foca({DBEdit4});
    platform::db::Abort();
}

// Proposes a category from the lists of agent and client and sets Categoria_OK for the header's
// cascade. It needs the agent's and client's codes already in the order, since they are the
// parameters of the lists.
void TF_DigitacaoPedidoDetalhe::CategoriaPadraoCliente()
{
    // A filled category on an unchanged order is left alone, and so is Categoria_OK.
    if (sair || !(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").IsNull() || U_TALVO::RegistroAlterado(MainTable)))
        return;
    // Another filter value has no list to offer; the method then just tests the category already
    // in the order.
    if (vFiltroCategoriaVenda >= 0 && vFiltroCategoriaVenda <= 3) {
        platform::db::Query categorias("Q_CategoriasPedido", "Data_Base");
        categorias.SQL().SetStrings(SQLCategorias(vFiltroCategoriaVenda));
        // Filter 0 has no :CLIENTE in its text and filter 1 no :AGENTE, so each parameter is bound
        // just where the statement contains it.
        if (vFiltroCategoriaVenda != 1)
            categorias.ParamByName("AGENTE").SetValue(MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant());
        if (vFiltroCategoriaVenda != 0)
            categorias.ParamByName("CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").AsVariant());
        categorias.Open();
        // The first row is taken if it is the sole distinct category or is marked as default.
        // Three categories with no default propose nothing. Under filter 2 the agent's rows lead,
        // so with several categories a default of the client's list counts just when the agent has
        // no list. An existing order that already has a category keeps it.
        const bool toma = !categorias.IsEmpty() &&
                          (Numero(categorias.FieldByName("QTDE").AsVariant()) == 1 ||
                           Numero(categorias.FieldByName("PADRAO").AsVariant()) == 1) &&
                          (MainTable->State() == DatasetState::Insert ||
                           MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").IsNull());
        if (toma) {
            MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")
                .SetValue(categorias.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant());
            MainTable->FieldByName("DESCRICAO_CATEGORIA").SetValue(categorias.FieldByName("DESCRICAO").AsVariant());
            // The proposal goes through the same exit as a typed category, so it is checked and
            // its panels and flags are set in the same way.
            DBEdit3Exit();
        }
    }
    // From here a category number other than 0 is what makes the step complete, whether it was
    // proposed now or was there before.
    Categoria_OK = Numero(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant()) != 0;
}

// Follows the postal code from the address to the postal register, to the city and to the city's
// IBGE code, for two sources in turn, and refuses at the first gap found. An order without a
// client is not checked.
void TF_DigitacaoPedidoDetalhe::ChecaCepCliente()
{
    const Variant cliente = MainTable->FieldByName("CODIGO_CLIENTE").AsVariant();
    if (cliente.IsNull())
        return;
    // Each origem is placed after FROM and brings its own WHERE, so it must name its table X and
    // use :CLIENTE. The semCidade texts end in "CEP: " because the code found is appended to them.
    const struct {
        const char* origem;
        const char* semCep;
        const char* semCidade;
    } fontes[] = {
        {"TALVO_VEN.ENTIDADE X JOIN TALVO_FIN.CLIENTE C ON C.ID_ENTIDADE = X.ID_ENTIDADE WHERE X.CODIGO_ENTIDADE = :CLIENTE",
         "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
         "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: "},
        {"TALVO_FIN.CLIENTE X WHERE X.CODIGO_CLIENTE = :CLIENTE",
         "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
         "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: "},
    };
    for (const auto& f : fontes) {
        platform::db::Query q("Q_CepCliente", "Data_Base");
        // The left joins keep the row when the postal code or its city is not registered. The
        // tests below can then tell which link is missing, while an empty result means that the
        // source itself has no row.
        q.SQL().SetStrings({"SELECT /*PRG#270*/ X.CEP, CE.CEP CEP_CADASTRO, CI.CODIGO_CIDADE, CI.ID_CIDADE, CI.DESCRICAO, ",
                            "       CI.CODIGO_MUNICIPIO_IBGE ",
                            "  FROM (SELECT X.CEP FROM " + std::string(f.origem) + ") X ",
                            "  LEFT JOIN TALVO_FIN.CEP CE ON CE.CEP = X.CEP ",
                            "  LEFT JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE"});
        q.ParamByName("CLIENTE").SetValue(cliente);
        q.Open();
        // A source without a row is skipped, not refused.
        if (q.IsEmpty())
            continue;
        const std::string cep = q.FieldByName("CEP").AsString();
        // The tests go from the start of the chain to its end. A missing postal code would leave
        // the city null as well, so it must be tested first to give the right message.
        if (platform::text::Trim(cep).empty())
            Recusa(f.semCep, MsgDlgType::Warning);
        if (q.FieldByName("CODIGO_CIDADE").IsNull())
            Recusa(f.semCidade + cep, MsgDlgType::Warning);
        if (q.FieldByName("CODIGO_MUNICIPIO_IBGE").IsNull())
            Recusa("Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: " +
                       q.FieldByName("ID_CIDADE").AsString() + " - " + q.FieldByName("DESCRICAO").AsString(),
                   MsgDlgType::Warning);
    }
}

// Leads the user through the header of a new order: it finds the first step not yet complete and
// moves the focus, or starts the first item when nothing is left. It relies on the _OK flags set
// by the exit handlers, so it is called after they have been updated.
void TF_DigitacaoPedidoDetalhe::CascataCabecalho()
{
    // Existing orders, and new ones whose agent has not been accepted, keep the focus where it is.
    if (MainTable->State() != DatasetState::Insert || !Agente_OK)
        return;
    // The order of the pairs is the order of the steps. The control in a pair is where the focus
    // goes, and that is not always the step's own edit: a missing category leads to DBEdit9, the
    // section's edit.
    const std::pair<bool, Control*> etapas[] = {
        {Cliente_OK, DBEdit1},           {Secao_OK, DBEdit4},
        {Categoria_OK, DBEdit9},         {TabelaPreco_OK, DBEdit3},
        {CondicaoPagamento_OK, DBEdit5}, {EspeciePagamento_OK, DBEdit6},
        {NotaDevolucao_Ok, DBEdit11}, {DataEntrega_OK, DBNotaDevolucao},
        {QuantidadePrevista_OK, edtQuantidadePrevista}};
    for (const auto& [completo, foco] : etapas)
        if (!completo) {
            Foca({foco});
            return;
        }
    // Reached when the nine flags are set. The add button is clicked by code, so the item is
    // started in the same way as by the user.
    B_Adiciona->Click();
    MostraItensRefaturamento();
}

// Loads a newly accepted client and fills the order with its defaults: region, category, price
// table, payment condition and payment kind. DBEdit4Exit calls it after the link between client
// and agent was checked. The order counts, since later steps use fields written by earlier ones
// and the cascade at the end reads the flags they set.
void TF_DigitacaoPedidoDetalhe::PadroesCliente()
{
    auto h = [this](const char* Campo) -> platform::db::Field& { return MainTable->FieldByName(Campo); };
    // The previous client's payment kind is removed before EspeciePadraoCliente is called further
    // down.
    h("ID_ESPECIE_COBRANCA").Clear();
    AbreClienteEntidade(h("CODIGO_ENTIDADE_CLIENTE").AsVariant());
    // The state was refreshed by AbreClienteEntidade just above, so the tab follows the new
    // client.
    Tab_Exp->TabVisible = vUf_Cliente == "EX";
    if (!Q_Cliente.IsEmpty()) {
        ConfiguraPainelCredito();
        Label20->Caption = Q_Cliente.FieldByName("TIPO_LIMITE_PEDIDO").AsString() == "D" ? "Limite p/ Dia" : "Limite p/ Pedido";
    }
    Visualiza_Descontos();
    // Must be set before the cascade at the end, which would otherwise stop at the client's step.
    Cliente_OK = true;
    AbreLocalEntrega();
    // A region already in the order is kept while the client is the same, so a region chosen for
    // this order is not replaced by the registered one. A new client, or an order without a
    // region, has it looked up.
    if (!(Numero(h("SEQUENCIAL_REGIAO_VENDA").AsVariant()) != 0 && vcodClienteAntigo == vcodClienteNovo))
        RegiaoCliente();
    CategoriaPadraoCliente();
    // Read after the category step, so that changes made up to that point are included.
    const bool alterado = U_TALVO::RegistroAlterado(MainTable);
    // A client with sections gets its price table from the section chosen in DBEdit9Exit, so no
    // default is looked up here. Without sections that step has nothing to ask, so it is marked
    // complete and the default table is sought.
    if ((Q_Cliente.IsEmpty() ? 0 : Numero(Q_Cliente.FieldByName("TEM_SECAO").AsVariant())) == 0) {
        Secao_OK = true;
        if ((h("NUMERO_TABELA").IsNull() || alterado) && !sair)
            TabelaPrecoPadrao();
    }
    // A condition already present is looked up again just when the record has changed.
    if ((h("CODIGO_CONDICAO_PAGAMENTO").IsNull() || alterado) && !sair)
        CondicaoPagamentoPadrao();
    EspeciePadraoCliente();
    // A gap in the postal data stops the method here: the defaults above are already in the order,
    // but the panels and the cascade below are not reached.
    ChecaCepCliente();
    // The kind's type is read after EspeciePadraoCliente has had its turn, not before.
    pnlSituacaoPagamento->Visible = h("TIPO_ESPECIE_COBRANCA").AsString() == "CT";
    AjustaPainelSituacaoCliente();
    CascataCabecalho();
}

// Central step of the client's edit. Without an agent it looks for one through buscaDadosCliente;
// with an agent it checks the link and loads the defaults. After that it refreshes the client's
// situation and refuses inactive clients. It is also called from code, by the search buttons and
// by buscaDadosCliente itself.
void TF_DigitacaoPedidoDetalhe::DBEdit4Exit()
{
    auto h = [this](const char* Campo) -> platform::db::Field& { return MainTable->FieldByName(Campo); };
    // An emptied edit also empties the derived code, name and state, but just while the record is
    // being edited, since leaving the edit must not write to an order that was saved or cancelled.
    if (platform::text::Trim(DBEdit4->Text()).empty()) {
        if (C_DetailGrid2::EmEdicao(MainTable)) {
            h("CODIGO_CLIENTE").Clear();
            h("NOME_CLIENTE").Clear();
            vUf_Cliente.clear();
        }
        return;
    }
    // Kept from before the calls below, so that both tests judge the same state of the record.
    const bool alterado = !h("CODIGO_ENTIDADE_CLIENTE").IsNull() && U_TALVO::RegistroAlterado(MainTable);
    if (h("CODIGO_ENTIDADE_REPRESENTANTE").IsNull() && alterado)
        buscaDadosCliente();
    // Set before the checks below, because ChecaClienteRepresentante and PadroesCliente compare it
    // with vcodClienteAntigo to decide whether the region is kept.
    vcodClienteNovo = Numero(h("CODIGO_ENTIDADE_CLIENTE").AsVariant());
    // The agent is read again, so one that buscaDadosCliente has just put in is checked here as
    // well.
    if (!h("CODIGO_ENTIDADE_REPRESENTANTE").IsNull() && alterado) {
        ChecaClienteRepresentante();
        if (!sair)
            PadroesCliente();
    }
    AtualizaBotaoFechar();
    Visualiza_Descontos();
    // Just a different client has its credit limit marked for a new update and its usual freight
    // mode looked up; passing through the edit without a change leaves both alone.
    if (vcodClienteAntigo != vcodClienteNovo) {
        vExecutouAtualizacaoLimiteCredCliente = false;
        buscaModalidadeFretePadrao();
    }
    if (!platform::text::Trim(h("CODIGO_ENTIDADE_CLIENTE").AsString()).empty())
        AtualizaSituacaoCliente();
    // The order holds the client's code while EntidadeAtiva needs the entity's id, so the id is
    // looked up first. The test comes last: when it refuses, the client's data and defaults have
    // already been filled in.
    if (Cliente_OK &&
        U_TALVO::EntidadeAtiva(Numero(U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "ID_ENTIDADE", "CODIGO_CLIENTE", "",
                                                            h("CODIGO_CLIENTE").AsVariant()))) == 0)
        Recusa("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
               MsgDlgType::Error);
}

// Checks that the user may work with the agent. Under filter "R" the path runs through the sales
// regions, under "E" through the sales teams; another filter value makes no check.
void TF_DigitacaoPedidoDetalhe::ChecaRepresentanteUsuario()
{
    const Variant agente = MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").AsVariant();
    if (vFiltro_digitacao_pedido == "R") {
        const double regiao = Numero(MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA").AsVariant());
        // The permission removes just the condition on the user's name. The join to REGIAO_USUARIO
        // stays, so the agent's region must still have some user assigned.
        const bool todas = Numero(F_DigitacaoPedido->Q_VerificaPermissao.FieldByName("VISUALIZAR_PEDIDOS").AsVariant()) != 0;
        // Region 0 stands for no region chosen. An order without a region then accepts an agent
        // who shares at least one region with the user, while region 5 demands that very region.
        const bool pertence =
            !U_TALVO::PrimeiroValor(
                 {"SELECT /*PRG#270*/ 1 FROM TALVO_FIN.REGIAO_REPRESENTANTE RR ",
                  "  JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = RR.CODIGO_REPRESENTANTE ",
                  "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE ",
                  "  JOIN TALVO_FIN.REGIAO_USUARIO RU ON RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA ",
                  " WHERE E.CODIGO_ENTIDADE = :AGENTE AND (:TODAS = 1 OR RU.USUARIO = USER) ",
                  "   AND (:REGIAO = 0 OR RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO)"},
                 {{"AGENTE", agente}, {"TODAS", Variant(todas ? 1 : 0)}, {"REGIAO", Variant(regiao)}})
                 .IsNull();
        if (pertence)
            return;
        // The message for an order without a region is given first; the one below speaks of the
        // order's region and also sends the focus to the agent's edit.
        if (regiao == 0)
            Recusa("Este representante não está relacionado com pelo menos uma região de venda ou \rnão há permissões "
                   "nas regiões de venda para o usuário ! ",
                   MsgDlgType::Warning);
        Recusa(todas ? "Este representante não está relacionado com a região de venda ou \rnão há permissões na região "
                       "de venda para o usuário ! "
                     : "Este representante não está relacionado com pelo a região de venda ou \rnão há permissões nas "
                       "região de venda para o usuário ! ",
               MsgDlgType::Warning, {DBEdit1});
    }
    // Agent and user must belong to the same team. A null or "0" team code accepts any team they
    // share, and another code must be that team's. Both sides go through TO_CHAR, so the
    // comparison is made as text whether the code arrives as number or string.
    if (vFiltro_digitacao_pedido == "E" &&
        U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ 1 FROM TALVO_VEN.EQUIPE_VENDA_MEMBRO M ",
                                "  JOIN TALVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA ",
                                "  JOIN TALVO_VEN.EQUIPE_VENDA Q ON Q.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA ",
                                "  JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = M.CODIGO_REPRESENTANTE ",
                                "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE ",
                                " WHERE E.CODIGO_ENTIDADE = :AGENTE AND U.USERNAME = USER ",
                                "   AND (NVL(TO_CHAR(:EQUIPE), '0') = '0' OR TO_CHAR(Q.CODIGO_EQUIPE_VENDA) = TO_CHAR(:EQUIPE))"},
                               {{"AGENTE", agente}, {"EQUIPE", MainTable->FieldByName("CODIGO_EQUIPE_VENDA").AsVariant()}})
            .IsNull())
        Recusa("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !",
               MsgDlgType::Warning, {vRepresentanteDigitando ? nullptr : DBEdit1});
}

// Completes the agent from its entity code, sets Agente_OK and refuses an inactive agent. The
// check of the user's rights is made just on a changed order, while the entity is opened again at
// each pass with a code, because Agente_OK is drawn from it.
void TF_DigitacaoPedidoDetalhe::DBEdit1Exit()
{
    auto h = [this](const char* Campo) -> platform::db::Field& { return MainTable->FieldByName(Campo); };
    const double agente = Numero(h("CODIGO_ENTIDADE_REPRESENTANTE").AsVariant());
    if (agente != 0 && U_TALVO::RegistroAlterado(MainTable) && !sair)
        ChecaRepresentanteUsuario();
    // Leaving the edit after the order was saved or cancelled writes nothing into the record.
    const bool editando = C_DetailGrid2::EmEdicao(MainTable);
    // The edit holds an entity code, but the order stores the agent's own code as well, so the
    // path goes from the entity code to its id and from there to CODIGO_REPRESENTANTE.
    if (agente != 0) {
        Q_Entidade.Close();
        Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(Variant(agente));
        Q_Entidade.Open();
        const Variant id = Q_Entidade.IsEmpty() ? Variant::Null() : Q_Entidade.FieldByName("ID_ENTIDADE").AsVariant();
        const Variant codigo = U_TALVO::RetornaCampo("TALVO_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "ID_ENTIDADE", "", id);
        if (editando)
            PreencheRepresentante(id, codigo);
    } else if (editando) {
        // Without an agent the fields derived from it are emptied too, so that no name or order
        // form of the earlier agent remains.
        for (const char* campo : {"CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "FORMA_PEDIDO"})
            h(campo).Clear();
    }
    Visualiza_Descontos();
    // Q_Entidade is shared with the client: after an agent cleared it still holds the last entity.
    Agente_OK = Q_Entidade.Active() && !Q_Entidade.IsEmpty();
    // Placed after the fields were filled in: the refusal reports the inactive agent and does not
    // undo what was written.
    if (Agente_OK && U_TALVO::EntidadeAtiva(Numero(Q_Entidade.FieldByName("ID_ENTIDADE").AsVariant())) == 0)
        Recusa("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
               MsgDlgType::Error);
}

// Writes the agent's data to the order, so the caller must first make sure that the record is
// being edited. Under the team filter it also proposes a team.
void TF_DigitacaoPedidoDetalhe::PreencheRepresentante(const Variant& Entidade, const Variant& Codigo)
{
    auto h = [this](const char* Campo) -> platform::db::Field& { return MainTable->FieldByName(Campo); };
    h("CODIGO_REPRESENTANTE").SetValue(Codigo);
    h("NOME_FANTASIA_REPRESENTANTE")
        .SetValue(U_TALVO::RetornaCampo("TALVO_VEN.ENTIDADE", "FANTASIA", "ID_ENTIDADE", "", Entidade));
    h("FORMA_PEDIDO").SetValue(U_TALVO::RetornaCampo("TALVO_FIN.REPRESENTANTE", "VENDA_PADRAO", "ID_ENTIDADE", "", Entidade));
    // A team already in the order is kept; just an empty one gets the proposal. An empty answer is
    // stored as null, not as an empty text, and dbEquipeVendaExit then ignores it.
    if (vFiltro_digitacao_pedido == "E" && h("CODIGO_EQUIPE_VENDA").IsNull()) {
        const std::string equipe = buscaEquipeVendaPadrao(Numero(Codigo));
        h("CODIGO_EQUIPE_VENDA").SetValue(equipe.empty() ? Variant::Null() : Variant(equipe));
        dbEquipeVendaExit();
    }
}

// Returns a team code just when the choice is clear: one team in common gives its code, none or
// two give an empty text and the user decides. Agent 0 leaves the agent out and considers the
// user's teams alone.
std::string TF_DigitacaoPedidoDetalhe::buscaEquipeVendaPadrao(double Representante)
{
    platform::db::Query q("Q_EquipePadrao", "Data_Base");
    // DISTINCT is needed because the joins give a row for each member. For agent 0 a single team
    // of five members would otherwise count as five rows and not be proposed.
    q.SQL().SetStrings({"SELECT /*PRG#270*/ DISTINCT Q.ID_EQUIPE_VENDA, Q.CODIGO_EQUIPE_VENDA, Q.DESCRICAO ",
                        "  FROM TALVO_VEN.EQUIPE_VENDA Q ",
                        "  JOIN TALVO_VEN.EQUIPE_VENDA_MEMBRO M ON M.ID_EQUIPE_VENDA = Q.ID_EQUIPE_VENDA ",
                        "  JOIN TALVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = Q.ID_EQUIPE_VENDA ",
                        " WHERE (:AGENTE = 0 OR M.CODIGO_REPRESENTANTE = :AGENTE) AND U.USERNAME = USER"});
    q.ParamByName("AGENTE").SetValue(Variant(Representante));
    q.Open();
    return q.RecordCount() == 1 ? q.FieldByName("CODIGO_EQUIPE_VENDA").AsString() : std::string();
}

// Completes the team's name and id from its code, provided that the user belongs to the team.
void TF_DigitacaoPedidoDetalhe::dbEquipeVendaExit()
{
    const Variant equipe = MainTable->FieldByName("CODIGO_EQUIPE_VENDA").AsVariant();
    if (equipe.IsNull() || !U_TALVO::RegistroAlterado(MainTable))
        return;
    platform::db::Query q("Q_EquipeVenda", "Data_Base");
    q.SQL().SetStrings({"SELECT /*PRG#270*/ Q.ID_EQUIPE_VENDA, Q.DESCRICAO FROM TALVO_VEN.EQUIPE_VENDA Q ",
                        "  JOIN TALVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = Q.ID_EQUIPE_VENDA ",
                        " WHERE TO_CHAR(Q.CODIGO_EQUIPE_VENDA) = TO_CHAR(:EQUIPE) AND U.USERNAME = USER"});
    q.ParamByName("EQUIPE").SetValue(equipe);
    q.Open();
    // When the team is unknown or not the user's, name and id are emptied while the typed code
    // stays, so the old team's id is not left beside a new code.
    MainTable->FieldByName("DESCRICAO_EQUIPE_VENDA").SetValue(q.IsEmpty() ? Variant::Null() : q.FieldByName("DESCRICAO").AsVariant());
    MainTable->FieldByName("ID_EQUIPE_VENDA").SetValue(q.IsEmpty() ? Variant::Null() : q.FieldByName("ID_EQUIPE_VENDA").AsVariant());
}

// Validates the category and sets what depends on it: tabs, description, the return invoice's
// panel, the flags taken from Q_Categoria and the SEFAZ box. The proposal in
// CategoriaPadraoCliente and the search button also pass through here. An unchanged category skips
// the validation and just refreshes the panels at the end.
void TF_DigitacaoPedidoDetalhe::DBEdit3Exit()
{
    auto h = [this](const char* Campo) -> platform::db::Field& { return MainTable->FieldByName(Campo); };
    if (platform::text::Trim(DBEdit3->Text()).empty()) {
        if (C_DetailGrid2::EmEdicao(MainTable))
            h("DESCRICAO_CATEGORIA").Clear();
        return;
    }
    const Variant categoria = h("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant();
    // Read once, before this method writes to the record, and used again at the end to decide on
    // the payment kind.
    const bool alterado = U_TALVO::RegistroAlterado(MainTable);
    if (Numero(categoria) != 0 && alterado) {
        HabilitaAbasCategoria();
        // Just an active category gives a description; an inactive one leaves it null even before
        // the refusal below.
        h("DESCRICAO_CATEGORIA").SetValue(U_TALVO::PrimeiroValor(
            {"SELECT /*PRG#270*/ DESCRICAO FROM TALVO_VEN.CATEGORIA_PEDIDO ",
             " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND ATIVA = 1"},
            {{"CATEGORIA", categoria}}));
        // Filter 0 demands a link with the agent and filter 1 a link with the client, while with 2
        // and 3 either link is enough. Another value accepts no category, because neither branch
        // can be true.
        platform::db::Query q("Q_CategoriaPermitida", "Data_Base");
        q.SQL().SetStrings({"SELECT /*PRG#270*/ G.FATURAMENTO_PRODUTO_FALTA FROM TALVO_VEN.CATEGORIA_PEDIDO G ",
                            " WHERE G.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND G.ATIVA = 1 ",
                            "   AND (   (:FILTRO IN (0, 2, 3) AND EXISTS (SELECT 1 FROM TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE L ",
                            "             WHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = G.SEQUENCIAL_CATEGORIA_PEDIDO ",
                            "               AND L.CODIGO_REPRESENTANTE = :AGENTE)) ",
                            "        OR (:FILTRO IN (1, 2, 3) AND EXISTS (SELECT 1 FROM TALVO_VEN.CATEGORIA_PEDIDO_CLIENTE L ",
                            "             WHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = G.SEQUENCIAL_CATEGORIA_PEDIDO ",
                            "               AND L.CODIGO_CLIENTE = :CLIENTE)))"});
        q.ParamByName("CATEGORIA").SetValue(categoria);
        q.ParamByName("FILTRO").SetValue(Variant(vFiltroCategoriaVenda));
        q.ParamByName("AGENTE").SetValue(h("CODIGO_REPRESENTANTE").AsVariant());
        q.ParamByName("CLIENTE").SetValue(h("CODIGO_CLIENTE").AsVariant());
        q.Open();
        Categoria_OK = !q.IsEmpty();
        AtualizaSituacaoCliente();
        // Categoria_OK is tested first, as there is no row to read when the category was not
        // found.
        const bool faltaProduto = Categoria_OK && Numero(q.FieldByName("FATURAMENTO_PRODUTO_FALTA").AsVariant()) == 1;
        // Just a category that bills missing products uses a return invoice. For the others the
        // number is cleared, the panel hidden and the step marked complete; where it applies the
        // step becomes open again, so the cascade will ask for it.
        if (!faltaProduto)
            h("NOTA_DEVOLUCAO").Clear();
        pnlNotaDevolucao->Visible = faltaProduto;
        NotaDevolucao_Ok = !faltaProduto;
        // The refusal comes after the invoice's panel was set, so that a rejected category does
        // not leave the panel of the earlier one on screen.
        if (!Categoria_OK)
            Recusa("Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou Representante, ou se "
                   "está ativa!",
                   MsgDlgType::Warning, {DBEdit3});
        // Reached just by an accepted category. Opening the query runs Q_CategoriaAfterOpen, which
        // renews the flags for the auxiliary quantity and the stock quota.
        Q_Categoria.Close();
        Q_Categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(categoria);
        Q_Categoria.Open();
        gbConsultaSefaz->Visible = ativaConsultaSEFAZ(Numero(categoria));
        IniciaItensSeCompleto();
    }
    VerificaNumeracaoReservada();
    AjustaPaineisCabecalho();
    if (Numero(F_DigitacaoPedido->Q_Parametros.FieldByName("busca_especie_cobranca_venda").AsVariant()) == 1 && alterado)
        EspeciePeloSistema();
}

// The section decides the client's price table, so leaving this edit fills in both. It applies to
// a changed order that has a section.
void TF_DigitacaoPedidoDetalhe::DBEdit9Exit()
{
    const Variant secao = MainTable->FieldByName("ID_SECAO_COMERCIAL").AsVariant();
    if (secao.IsNull() || !U_TALVO::RegistroAlterado(MainTable))
        return;
    // The price table hangs on the pair of section and client, so the same section can lead two
    // clients to different tables.
    platform::db::Query q("Q_SecaoCliente", "Data_Base");
    q.SQL().SetStrings({"SELECT /*PRG#270*/ S.DESCRICAO, T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, ",
                        "       T.DESCRICAO DESCRICAO_TABELA ",
                        "  FROM TALVO_VEN.SECAO_COMERCIAL S ",
                        "  JOIN TALVO_VEN.SECAO_COMERCIAL_CLIENTE SC ON SC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL ",
                        "  JOIN TALVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = SC.SEQUENCIAL_TABELA_PRECO ",
                        " WHERE S.ID_SECAO_COMERCIAL = :SECAO AND SC.CODIGO_CLIENTE = :CLIENTE"});
    q.ParamByName("SECAO").SetValue(secao);
    q.ParamByName("CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").AsVariant());
    q.Open();
    // A section that is not linked to this client changes nothing: fields and flags stay as they
    // were.
    if (q.IsEmpty())
        return;
    MainTable->FieldByName("DESCRICAO_SECAO_COMERCIAL").SetValue(q.FieldByName("DESCRICAO").AsVariant());
    MainTable->FieldByName("NUMERO_TABELA").SetValue(q.FieldByName("NUMERO_TABELA").AsVariant());
    MainTable->FieldByName("DESCRICAO_TABELA_PRECO").SetValue(q.FieldByName("DESCRICAO_TABELA").AsVariant());
    // The section has brought the table with it, so both steps are complete and the cascade does
    // not ask for a table.
    Secao_OK = TabelaPreco_OK = true;
}

// Common path of the search buttons: the focus goes to the edit concerned, then the dialog opens.
// A null result means that nothing was chosen, and the callers then leave the order as it is.
// Resultado is the number of the column returned: the client's search passes 1 and the section's
// 2, because its code is the second column.
Variant TF_DigitacaoPedidoDetalhe::Pesquisa(Control* Edit, const std::string& SQL, int Resultado, int Campo, int Operador)
{
    Foca({Edit});
    return F_PesquisaGlobal5->Open(SQL, Resultado, Campo, Operador, pgWordSearch, "");
}

// Searches for a client. With an agent in the order the list is limited to the agent's active
// clients and, under the region filter, to the order's region or else to the agent's regions.
// Without an agent neither limit applies.
void TF_DigitacaoPedidoDetalhe::B_ClienteClick()
{
    auto h = [this](const char* Campo) { return MainTable->FieldByName(Campo).AsVariant(); };
    const bool porRegiao = vFiltro_digitacao_pedido == "R";
    // The region filter looks at the agent's entity code and the others at the agent's own code,
    // which DBEdit1Exit fills in.
    const bool comAgente = porRegiao ? Numero(h("CODIGO_ENTIDADE_REPRESENTANTE")) != 0 : !h("CODIGO_REPRESENTANTE").IsNull();
    const double regiao = Numero(h("SEQUENCIAL_REGIAO_VENDA"));
    std::string filtro;
    if (comAgente) {
        filtro = "   AND CR.CODIGO_REPRESENTANTE = " + Codigo(h("CODIGO_REPRESENTANTE")) +
                 " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL ";
        if (porRegiao && regiao != 0)
            filtro += "   AND C.SEQUENCIAL_REGIAO_VENDA = " + Codigo(Variant(regiao)) + " ";
        else if (porRegiao) {
            // The condition reads list 2 when the dialog runs the statement, so the list is
            // emptied and filled here, before the dialog opens. ChecaClienteRepresentante uses the
            // same list and fills it anew for itself.
            filtro += "   AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2) ";
            U_TALVO::LimpaClausulaIn(2);
            platform::db::Query regioes("Q_RegioesAgente", "Data_Base");
            regioes.SQL().SetStrings({"SELECT /*PRG#270*/ DISTINCT SEQUENCIAL_REGIAO_VENDA ",
                                      "  FROM TALVO_FIN.REGIAO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = :AGENTE"});
            regioes.ParamByName("AGENTE").SetValue(h("CODIGO_REPRESENTANTE"));
            regioes.Open();
            if (regioes.IsEmpty())
                U_TALVO::InsereClausulaIn(2, Variant(0));
            for (regioes.First(); !regioes.Eof(); regioes.Next())
                U_TALVO::InsereClausulaIn(2, regioes.FieldByName("SEQUENCIAL_REGIAO_VENDA").AsVariant());
        }
    }
    // A client with several agents would appear once for each, hence the DISTINCT. The constant
    // condition 1 = 1 lets the filter start with AND or be empty.
    const Variant cliente = Pesquisa(
        DBEdit4,
        "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\", "
        "       E.CPF_CNPJ \"CNPJ\" "
        "  FROM TALVO_FIN.CLIENTE C "
        "  JOIN TALVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
        "  JOIN TALVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE "
        " WHERE 1 = 1 " + filtro + " ORDER BY E.FANTASIA",
        1, 2, 3);
    if (cliente.IsNull())
        return;
    MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").SetValue(cliente);
    // With an agent under the region filter the client goes through the normal exit, which checks
    // the link. In the other cases buscaDadosCliente takes the region and looks for the agent.
    if (porRegiao && comAgente)
        DBEdit4Exit();
    else
        buscaDadosCliente();
}

// Searches for an agent within the regions or the teams open to the user, by the same filter as
// ChecaRepresentanteUsuario, so that a choice from the list can pass that check.
void TF_DigitacaoPedidoDetalhe::b_representanteClick()
{
    auto h = [this](const char* Campo) { return MainTable->FieldByName(Campo).AsVariant(); };
    std::string sql;
    if (vFiltro_digitacao_pedido == "R") {
        const bool todas = Numero(F_DigitacaoPedido->Q_VerificaPermissao.FieldByName("VISUALIZAR_PEDIDOS").AsVariant()) != 0;
        sql = "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\" "
              "  FROM TALVO_FIN.REPRESENTANTE R "
              "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE "
              "  JOIN TALVO_FIN.REGIAO_REPRESENTANTE RR ON RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE "
              "  JOIN TALVO_FIN.REGIAO_USUARIO RU ON RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA "
              " WHERE 1 = 1 ";
        if (!todas)
            sql += "   AND RU.USUARIO = USER ";
        // Region and client narrow the list just when the order already has them; a code of 0
        // means not chosen yet.
        if (Numero(h("SEQUENCIAL_REGIAO_VENDA")) != 0)
            sql += "   AND RR.SEQUENCIAL_REGIAO_VENDA = " + Codigo(h("SEQUENCIAL_REGIAO_VENDA")) + " ";
        // If the client was entered first, just agents with an active link to it are listed.
        // EXISTS is used instead of a join, so it adds no rows.
        if (Numero(h("CODIGO_ENTIDADE_CLIENTE")) != 0)
            sql += "   AND EXISTS (SELECT 1 FROM TALVO_FIN.CLIENTE_REPRESENTANTE CR "
                   "                 JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE "
                   "                 JOIN TALVO_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE "
                   "                WHERE CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE "
                   "                  AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL "
                   "                  AND EC.CODIGO_ENTIDADE = " +
                   Codigo(h("CODIGO_ENTIDADE_CLIENTE")) + ") ";
    } else {
        sql = "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.NOME_FANTASIA \"Nome Fantasia\", "
              "       E.RAZAO_SOCIAL \"Razão Social\" "
              "  FROM TALVO_FIN.REPRESENTANTE R "
              "  JOIN TALVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE "
              "  JOIN TALVO_VEN.EQUIPE_VENDA_MEMBRO M ON M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE "
              "  JOIN TALVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA "
              "  JOIN TALVO_VEN.EQUIPE_VENDA Q ON Q.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA "
              " WHERE U.USERNAME = USER ";
        // The team code is compared as text and therefore quoted, unlike the numeric codes that go
        // through Codigo. Blank and "0" leave the condition out.
        if (Preenchido(h("CODIGO_EQUIPE_VENDA")))
            sql += "   AND Q.CODIGO_EQUIPE_VENDA = " +
                   platform::text::QuotedStr(MainTable->FieldByName("CODIGO_EQUIPE_VENDA").AsString()) + " ";
    }
    const Variant agente = Pesquisa(DBEdit1, sql, 1, 2, 3);
    if (agente.IsNull())
        return;
    MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(agente);
    // The agent's data must be complete before the client is checked, because
    // ChecaClienteRepresentante uses the CODIGO_REPRESENTANTE that this exit writes.
    DBEdit1Exit();
    // The client's exit follows so that a client already in the order is checked against the new
    // agent. Under the region filter it is skipped while there is no client.
    if (vFiltro_digitacao_pedido != "R" || Numero(h("CODIGO_ENTIDADE_CLIENTE")) != 0)
        DBEdit4Exit();
}

// Lists just the teams of the current user. The code is written to the order first, as
// dbEquipeVendaExit reads it from there to find name and id.
void TF_DigitacaoPedidoDetalhe::b_EquipeVendaClick()
{
    const Variant equipe = Pesquisa(dbEquipeVenda,
                                    "SELECT /*PRG#270*/ DISTINCT Q.CODIGO_EQUIPE_VENDA \"Código\", Q.DESCRICAO \"Descrição\" "
                                    "  FROM TALVO_VEN.EQUIPE_VENDA Q "
                                    "  JOIN TALVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = Q.ID_EQUIPE_VENDA "
                                    " WHERE U.USERNAME = USER ORDER BY 2",
                                    1, 2, 1);
    if (equipe.IsNull())
        return;
    MainTable->FieldByName("CODIGO_EQUIPE_VENDA").SetValue(equipe);
    dbEquipeVendaExit();
}

// Offers the same lists as CategoriaPadraoCliente, but lets the user choose, and limits them to
// active categories allowed for the order's company.
void TF_DigitacaoPedidoDetalhe::B_CategoriaClick()
{
    const std::string agente = Codigo(MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant());
    const std::string cliente = Codigo(MainTable->FieldByName("CODIGO_CLIENTE").AsVariant());
    std::vector<std::string> linhas = SQLCategorias(vFiltroCategoriaVenda);
    std::string sql;
    for (const std::string& l : linhas)
        sql += l;
    // The dialog takes finished text, so the parameters are replaced by the codes themselves: with
    // agent 15, "= :AGENTE" becomes "= 15". A parameter that the filter left out of the text
    // simply has nothing to replace.
    sql = U_TALVO::SubstituiTexto(U_TALVO::SubstituiTexto(sql, ":AGENTE", agente), ":CLIENTE", cliente);
    // With two lists a category can appear twice, so two more columns show whether a row comes
    // from the agent or the client.
    const bool ambas = vFiltroCategoriaVenda >= 2;
    // A null or 0 PERMISSAO_EMPRESA opens the category to each company; otherwise the order's
    // company needs its own row in CATEGORIA_PEDIDO_EMPRESA.
    const Variant categoria = Pesquisa(
        DBEdit3,
        "SELECT /*PRG#270*/ L.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", L.DESCRICAO \"Descrição\", L.PADRAO \"Padrão\"" +
            std::string(ambas ? ", DECODE(L.LISTA, 'R', 'Representante', 'Cliente') \"Principal\", L.LISTA \"Lista\" " : " ") +
            "  FROM (" + sql + ") L "
            "  JOIN TALVO_VEN.CATEGORIA_PEDIDO G ON G.SEQUENCIAL_CATEGORIA_PEDIDO = L.SEQUENCIAL_CATEGORIA_PEDIDO "
            " WHERE G.ATIVA = 1 AND (NVL(G.PERMISSAO_EMPRESA, 0) = 0 OR EXISTS (SELECT 1 "
            "        FROM TALVO_VEN.CATEGORIA_PEDIDO_EMPRESA CE WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = G.SEQUENCIAL_CATEGORIA_PEDIDO "
            "         AND CE.CODIGO_EMPRESA = " +
            Codigo(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant()) + "))",
        1, 2, 3);
    if (categoria.IsNull())
        return;
    MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(categoria);
    // The choice is validated like a typed code, and that also loads the description and the
    // flags.
    DBEdit3Exit();
}

// Lists just the sections linked to the order's client, the same link that DBEdit9Exit demands
// before it takes over the price table.
void TF_DigitacaoPedidoDetalhe::b_secaoClick()
{
    const Variant secao = Pesquisa(
        DBEdit9,
        "SELECT /*PRG#270*/ S.DESCRICAO \"Descrição\", S.ID_SECAO_COMERCIAL \"Código\" FROM TALVO_VEN.SECAO_COMERCIAL S "
        " WHERE EXISTS (SELECT 1 FROM TALVO_VEN.SECAO_COMERCIAL_CLIENTE SC WHERE SC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL "
        "                  AND SC.CODIGO_CLIENTE = " +
            Codigo(MainTable->FieldByName("CODIGO_CLIENTE").AsVariant()) + ")",
        2, 1, 3);
    if (secao.IsNull())
        return;
    MainTable->FieldByName("ID_SECAO_COMERCIAL").SetValue(secao);
    DBEdit9Exit();
}
