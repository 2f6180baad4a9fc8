// The order's price table and payment condition: their searches, exits and the defaults the
// client's exit takes.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoControles.h"

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using U_DigitacaoPedidoControles::Numero;
using U_DigitacaoPedidoControles::Habilita;
using U_DigitacaoPedidoControles::Recusa;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

// A number of the header written into a search's text, quoted.
std::string Literal(const Variant& Valor)
{
    // The "0" format writes a whole number without separators, so 12 becomes '12' with its quotes.
    // It serves searches whose SQL goes out as finished text and has no parameters to fill.
    return "'" + platform::text::FormatFloat("0", Numero(Valor)) + "'";
}

bool Descentralizada()
{
    // When this holds, price tables belong to a company and the queries here also compare
    // CODIGO_EMPRESA with the order's. Several of them receive it as a 0 or 1 parameter, where 0
    // switches the company test off.
    return Numero(F_DigitacaoPedido->Q_Parametros.FieldByName("tabela_preco_descentralizada").AsVariant()) == 1;
}

// The condition CP suits the table of that number: a 'CA' table lists it, a 'CO' table prices
// items with it, a 'UN' table takes any.
std::string CondicaoServeTabela(const std::string& Tabela)
{
    // Tabela is pasted in as SQL, so it may be a parameter name such as :TABELA or a literal such
    // as '12'. Both sides go through TO_CHAR, which lets either form compare as text. The
    // enclosing query must name CONDICAO_PAGAMENTO as CP, and a table whose TIPO_PRECO is none of
    // the three accepts no condition.
    return "EXISTS (SELECT 1 FROM TALVO_VEN.TABELA_PRECO T "
           "         WHERE TO_CHAR(T.NUMERO_TABELA) = TO_CHAR(" + Tabela + ") "
           "           AND (T.TIPO_PRECO = 'UN' "
           "                OR (T.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM TALVO_VEN.TABELA_PRECO_CONDICAO TC "
           "                     WHERE TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO "
           "                       AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO)) "
           "                OR (T.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PRECO IP "
           "                     WHERE IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO "
           "                       AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO))))";
}

// The conditions of the client's credit situation.
const char* const kCondicoesCliente = "  FROM TALVO_VEN.CONDICAO_PAGAMENTO CP "
                                      "  JOIN TALVO_FIN.CONDICAO_SITUACAO CS "
                                      "    ON CS.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO "
                                      "  JOIN TALVO_FIN.CLIENTE C ON C.SEQUENCIAL_SITUACAO_CLIENTE = CS.SEQUENCIAL_SITUACAO_CLIENTE ";

}

void TF_DigitacaoPedidoDetalhe::CriaTermos()
{
    // The two buttons are created here in code, so this has to come before the handlers below are
    // attached to them.
    B_CondicaoPagamento = Cria<SpeedButton>(this, "B_CondicaoPagamento", Panel_Abaixo_DbEdits, 468, 64, 22, 21, "...");
    B_EspeciePagamento = Cria<SpeedButton>(this, "B_EspeciePagamento", Panel_Abaixo_DbEdits, 652, 64, 22, 21, "...");
    B_EspeciePagamento->OnClick = [this](Component*) { B_EspeciePagamentoClick(); };
    DBEdit5->OnExit = [this](Component*) { DBEdit5Exit(); };
    DBEdit6->OnExit = [this](Component*) { DBEdit6Exit(); };
    B_TabelaPreco->OnClick = [this](Component*) { B_TabelaPrecoClick(); };
    B_CondicaoPagamento->OnClick = [this](Component*) { B_CondicaoPagamentoClick(); };
    using std::placeholders::_1, std::placeholders::_2, std::placeholders::_3;
    DBEdit5->OnKeyDown = std::bind(&TF_DigitacaoPedidoDetalhe::DBEdit5KeyDown, this, _1, _2, _3);
    DBEdit6->OnKeyDown = std::bind(&TF_DigitacaoPedidoDetalhe::DBEdit6KeyDown, this, _1, _2, _3);
    DBEdit11->OnKeyDown = std::bind(&TF_DigitacaoPedidoDetalhe::DBEdit11KeyDown, this, _1, _2, _3);
    // This text has two uses: alimentaSqlTabelaPreco runs it to see whether the client has tables
    // of its own, then hands the same text to the search. Renaming the parameter here means
    // renaming it in the replacement made there as well.
    Q_VerificaTabelaPrecoCliente.SQL().SetStrings({
        "select /*PRG#270*/ t.descricao \"Descrição\", t.numero_tabela \"Número\", t.descricao, ",
        "       t.sequencial_tabela_preco, t.numero_tabela, t.variacao_unidade_vendida, t.tipo_qtde_negociada ",
        "  from talvo_fin.cliente_tabela_preco ct ",
        "  join talvo_ven.tabela_preco t on t.sequencial_tabela_preco = ct.sequencial_tabela_preco ",
        " where ct.codigo_cliente = :codigo_cliente ",
        " order by t.numero_tabela",
    });
}

void TF_DigitacaoPedidoDetalhe::alimentaSqlTabelaPreco(const std::string& pTipo, std::string& Texto)
{
    // The query is closed before the parameter changes, so the rows tested below are those of the
    // order's present client and not of the one before.
    const Variant cliente = MainTable->FieldByName("CODIGO_CLIENTE").AsVariant();
    Q_VerificaTabelaPrecoCliente.Close();
    Q_VerificaTabelaPrecoCliente.ParamByName("codigo_cliente").SetValue(cliente);
    Q_VerificaTabelaPrecoCliente.Open();
    // A client with tables of its own sees just those, and pTipo plays no part. The agent's tables
    // are offered when the client has none, the same precedence DBEdit5Exit applies when it checks
    // the number.
    if (!Q_VerificaTabelaPrecoCliente.IsEmpty()) {
        // The search receives plain SQL, so the parameter is replaced by its value: for client 345
        // the text ends up with CT.CODIGO_CLIENTE = 345. Uppercasing first makes the lowercase
        // parameter of the stored text match the name being replaced.
        Texto = U_TALVO::SubstituiTexto(platform::text::UpperCase(Q_VerificaTabelaPrecoCliente.SQL().Text()),
                                        ":CODIGO_CLIENTE", platform::text::FormatFloat("0", Numero(cliente)));
        return;
    }
    // "L" asks for the two columns a search lists, description and number; another value asks for
    // the key and quantity columns too. A null CANCELADO counts as not cancelled, and the company
    // condition is added just for decentralised tables.
    Texto = std::string("SELECT /*PRG#270*/ ") +
            (pTipo == "L" ? "T.DESCRICAO \"Descrição\", T.NUMERO_TABELA \"Número\" "
                          : "T.DESCRICAO, T.NUMERO_TABELA, T.SEQUENCIAL_TABELA_PRECO, T.VARIACAO_UNIDADE_VENDIDA, "
                            "T.TIPO_QTDE_NEGOCIADA ") +
            "  FROM TALVO_VEN.TABELA_PRECO T "
            "  JOIN TALVO_VEN.TABELA_PRECO_REPRESENTANTE TR ON TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO "
            " WHERE TR.CODIGO_REPRESENTANTE = " +
            platform::text::FormatFloat("0", Numero(MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant())) +
            "   AND NVL(T.CANCELADO, 0) <> 1 " +
            (Descentralizada() ? "   AND T.CODIGO_EMPRESA = " +
                                     platform::text::FormatFloat("0", Numero(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant()))
                               : std::string());
}

void TF_DigitacaoPedidoDetalhe::B_TabelaPrecoClick()
{
    if (DBEdit5->CanFocus())
        DBEdit5->SetFocus();
    std::string sql;
    alimentaSqlTabelaPreco("L", sql);
    const Variant tabela = F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch, "");
    // Null means nothing was chosen, and the order keeps the table it had.
    if (tabela.IsNull())
        return;
    MainTable->FieldByName("NUMERO_TABELA").SetValue(tabela);
    // Writing the field from code does not make the user leave the edit, so the exit is called by
    // hand. A table picked from the search thus meets the same checks as a typed number.
    DBEdit5Exit();
}

void TF_DigitacaoPedidoDetalhe::AplicaTabela(platform::db::Dataset& Tabela)
{
    // Tabela must be on a row and carry both quantity columns, and MainTable must accept changes,
    // since the values are copied into the order. The two form flags exclude each other: type 'P'
    // sets the first, 'I' the second, and both need a variation of exactly 1.
    const std::string tipoQtde = Tabela.FieldByName("TIPO_QTDE_NEGOCIADA").AsString();
    const bool variacao = Numero(Tabela.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsVariant()) == 1;
    F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto = tipoQtde == "P" && variacao;
    F_DigitacaoPedido->vQtdeNegociadaPorItem = tipoQtde == "I" && variacao;
    MainTable->FieldByName("TIPO_QTDE_NEGOCIADA").SetValue(Tabela.FieldByName("TIPO_QTDE_NEGOCIADA").AsVariant());
    MainTable->FieldByName("VARIACAO_UNIDADE_VENDIDA").SetValue(Tabela.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsVariant());
    // The columns ask for a variation above zero, a wider test than the flags above. A value of 2
    // would show both columns and leave both flags false.
    const bool colunas = Numero(Tabela.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsVariant()) > 0;
    cxGridItensDBTV->GetColumnByFieldName("QUANTIDADE_ITEM_FATOR")->Visible = colunas;
    cxGridItensDBTV->GetColumnByFieldName("PRECO_MINIMO")->Visible = colunas;
}

void TF_DigitacaoPedidoDetalhe::TabelaBloqueada(const Variant& NumeroTabela)
{
    // The newest occurrence decides, because the rows come by date descending and the first value
    // is taken. A table blocked in March and given another situation in May passes, and so does
    // one with no occurrence.
    const Variant situacao = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG#270*/ O.SITUACAO FROM TALVO_VEN.OCORRENCIA_TABELA_PRECO O ",
         "  JOIN TALVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = O.SEQUENCIAL_TABELA_PRECO ",
         " WHERE TO_CHAR(T.NUMERO_TABELA) = TO_CHAR(:NUMERO) ORDER BY O.DATA DESC"},
        {{"NUMERO", NumeroTabela}});
    if (!situacao.IsNull() && situacao.AsString() == "B")
        Recusa("Não é possível realizar esta operação com uma Tabela Bloqueada!", MsgDlgType::Warning, {DBEdit5});
}

void TF_DigitacaoPedidoDetalhe::DescricaoTabela(const Variant& NumeroTabela)
{
    const Variant empresa = MainTable->FieldByName("CODIGO_EMPRESA").AsVariant();
    const Variant pais = U_TALVO::LeConfiguracao("codigo_pais_empresa");
    // This setting changes two things: the description is looked up within the order's company
    // even when tables are not decentralised, and the index part further down runs.
    const bool dolar = !pais.IsNull() && pais.AsString() == "5860";
    const bool porEmpresa = dolar || Descentralizada();
    // With POR_EMPRESA at 0 the first half of the OR is true and the company is ignored; at 1 the
    // row must belong to the order's company. If nothing matches, the description becomes null.
    MainTable->FieldByName("DESCRICAO_TABELA_PRECO")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ DESCRICAO FROM TALVO_VEN.TABELA_PRECO ",
                                          " WHERE TO_CHAR(NUMERO_TABELA) = TO_CHAR(:NUMERO) ",
                                          "   AND (:POR_EMPRESA = 0 OR CODIGO_EMPRESA = :EMPRESA)"},
                                         {{"NUMERO", NumeroTabela}, {"POR_EMPRESA", Variant(porEmpresa ? 1 : 0)},
                                          {"EMPRESA", empresa}}));
    if (!dolar)
        return;
    platform::db::Query indice("Q_IndiceTabela", "Data_Base");
    indice.SQL().SetStrings({"SELECT /*PRG#270*/ I.DESCRICAO, I.CODIGO_INDICE, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA, ",
                             "       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA ",
                             "  FROM TALVO_VEN.TABELA_PRECO T JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE ",
                             " WHERE TO_CHAR(T.NUMERO_TABELA) = TO_CHAR(:NUMERO) AND T.CODIGO_EMPRESA = :EMPRESA"});
    indice.ParamByName("NUMERO").SetValue(NumeroTabela);
    indice.ParamByName("EMPRESA").SetValue(empresa);
    indice.Open();
    // The inner join gives no row when the table has no matching index or is not of this company.
    // The order's index is then reset to 0, so one left from an earlier table does not linger.
    IndicePedidoAtual = indice.IsEmpty() ? 0 : Numero(indice.FieldByName("CODIGO_INDICE").AsVariant());
    if (indice.IsEmpty())
        return;
    // The index name is appended to the description just written, giving for example "VAREJO -
    // INDICE A". That is why the plain description has to be set first.
    MainTable->FieldByName("DESCRICAO_TABELA_PRECO")
        .SetAsString(MainTable->FieldByName("DESCRICAO_TABELA_PRECO").AsString() + " - " +
                     indice.FieldByName("DESCRICAO").AsString());
    // The quantity settings are applied again from the row of the order's own company, replacing
    // those DBEdit5Exit took from its query a moment before.
    AplicaTabela(indice);
}

void TF_DigitacaoPedidoDetalhe::DBEdit5Exit()
{
    if (platform::text::Trim(DBEdit5->Text()).empty()) {
        // The description can be cleared just while the record is being edited; leaving an empty
        // edit on an order that is merely open must not touch it.
        if (C_DetailGrid2::EmEdicao(MainTable))
            MainTable->FieldByName("DESCRICAO_TABELA_PRECO").Clear();
        return;
    }
    const Variant numero = MainTable->FieldByName("NUMERO_TABELA").AsVariant();
    // An order with nothing changed is not checked again, so moving through the edit on a saved
    // order neither refuses it nor rewrites its fields.
    if (Numero(numero) == 0 || !U_TALVO::RegistroAlterado(MainTable))
        return;
    // The blocked test comes before the ownership query, so a blocked table is reported as such
    // even when it also does not belong to the client.
    TabelaBloqueada(numero);
    platform::db::Query q("Q_TabelaPermitida", "Data_Base");
    // The client's own tables replace the agent's instead of adding to them. A client linked to
    // tables 10 and 20 is refused table 30 even if the agent has it; a client with no link may use
    // what the agent has. NVL supplies 'I' and 0, so AplicaTabela does not meet nulls.
    q.SQL().SetStrings({
        "SELECT /*PRG#270*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.TIPO_PRECO, ",
        "       NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA, NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA ",
        "  FROM TALVO_VEN.TABELA_PRECO T ",
        " WHERE TO_CHAR(T.NUMERO_TABELA) = TO_CHAR(:NUMERO) AND (:DESCENTRALIZADA = 0 OR T.CODIGO_EMPRESA = :EMPRESA) ",
        "   AND (   (NOT EXISTS (SELECT 1 FROM TALVO_FIN.CLIENTE_TABELA_PRECO CT WHERE CT.CODIGO_CLIENTE = :CLIENTE) ",
        "            AND EXISTS (SELECT 1 FROM TALVO_VEN.TABELA_PRECO_REPRESENTANTE TR ",
        "                         WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO ",
        "                           AND TR.CODIGO_REPRESENTANTE = :AGENTE)) ",
        "        OR EXISTS (SELECT 1 FROM TALVO_FIN.CLIENTE_TABELA_PRECO CT ",
        "                    WHERE CT.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND CT.CODIGO_CLIENTE = :CLIENTE))",
    });
    q.ParamByName("NUMERO").SetValue(numero);
    q.ParamByName("DESCENTRALIZADA").SetValue(Variant(Descentralizada() ? 1 : 0));
    q.ParamByName("EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    q.ParamByName("CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").AsVariant());
    q.ParamByName("AGENTE").SetValue(MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant());
    q.Open();
    // The lines below read the query's row, so they count on Recusa leaving the method. The order
    // then keeps its previous table key, though the typed number is already in its field.
    if (q.IsEmpty())
        Recusa("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!", MsgDlgType::Warning, {DBEdit5});
    // The order stores the table's key; its number is what the header shows.
    MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(q.FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant());
    // The price type is stored with the key so that both describe the same row of the price table.
    MainTable->FieldByName("TIPO_PRECO").SetValue(q.FieldByName("TIPO_PRECO").AsVariant());
    AplicaTabela(q);
    // Runs after AplicaTabela because, in the case that works with an index, it applies the
    // quantity settings once more from the company's row and those have to be the ones that
    // remain.
    DescricaoTabela(numero);
    // Reached after every check has passed. It is set before the two calls below, so whatever they
    // read of the form already counts the table as settled.
    TabelaPreco_OK = true;
    AtualizaBotaoFechar();
    IniciaItensSeCompleto();
}

void TF_DigitacaoPedidoDetalhe::CopiaTabela(platform::db::Dataset& Tabela)
{
    // Copies the row the dataset stands on, so the caller has to know it is not empty. The exit is
    // not run: the rows come from AbreTabelasPadrao, which already restricts them to the client or
    // the agent, and the flag is set here instead.
    for (const char* campo : {"SEQUENCIAL_TABELA_PRECO", "NUMERO_TABELA"})
        MainTable->FieldByName(campo).SetValue(Tabela.FieldByName(campo).AsVariant());
    MainTable->FieldByName("DESCRICAO_TABELA_PRECO").SetValue(Tabela.FieldByName("DESCRICAO").AsVariant());
    AplicaTabela(Tabela);
    TabelaPreco_OK = true;
}

void TF_DigitacaoPedidoDetalhe::AbreTabelasPadrao(platform::db::Query& Tabelas, const std::string& Ligacao,
                                                  const std::string& Chave, const Variant& Valor)
{
    // Ligacao and Chave become part of the SQL text, so they must be a table and a column named in
    // the code; the value itself goes as a parameter. Both link tables need a
    // SEQUENCIAL_TABELA_PRECO column for the join. The default-first order applies to the client's
    // link alone, with a null PADRAO read as 0.
    Tabelas.SQL().SetStrings({"SELECT /*PRG#270*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO, ",
                              "       NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA, ",
                              "       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA ",
                              "  FROM " + Ligacao + " L ",
                              "  JOIN TALVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO ",
                              " WHERE L." + Chave + " = :CHAVE AND NVL(T.CANCELADO, 0) <> 1 ",
                              "   AND (:DESCENTRALIZADA = 0 OR T.CODIGO_EMPRESA = :EMPRESA) ",
                              Ligacao == "TALVO_FIN.CLIENTE_TABELA_PRECO" ? " ORDER BY NVL(L.PADRAO, 0) DESC" : ""});
    Tabelas.ParamByName("CHAVE").SetValue(Valor);
    Tabelas.ParamByName("DESCENTRALIZADA").SetValue(Variant(Descentralizada() ? 1 : 0));
    Tabelas.ParamByName("EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    // The query is left open on its first row for the caller, who owns it and goes on to read both
    // the row and the count.
    Tabelas.Open();
}

void TF_DigitacaoPedidoDetalhe::TabelaPrecoPadrao()
{
    platform::db::Query cliente("Q_TabelaCliente", "Data_Base");
    AbreTabelasPadrao(cliente, "TALVO_FIN.CLIENTE_TABELA_PRECO", "CODIGO_CLIENTE",
                      MainTable->FieldByName("CODIGO_CLIENTE").AsVariant());
    // With several tables the first row is taken, which is the one marked as default when there is
    // one. It is proposed even when none carries the mark.
    if (!cliente.IsEmpty())
        CopiaTabela(cliente);
    // One table leaves nothing to choose, so the edit and its button are disabled. With none they
    // stay enabled for typing, and with three the first is proposed and the user may change it.
    Habilita({DBEdit5, B_TabelaPreco}, cliente.RecordCount() != 1);
    // The agent's tables are a fallback for an order that still has no table number, whether the
    // number would have come from the client just now or was there before.
    if (!MainTable->FieldByName("NUMERO_TABELA").IsNull())
        return;
    platform::db::Query agente("Q_TabelaAgente", "Data_Base");
    AbreTabelasPadrao(agente, "TALVO_VEN.TABELA_PRECO_REPRESENTANTE", "CODIGO_REPRESENTANTE",
                      MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant());
    // Unlike the client's, the agent's tables have no default mark, so one is proposed just when
    // it is the sole candidate.
    if (agente.RecordCount() == 1)
        CopiaTabela(agente);
    // One agent table locks the edit and none leaves it enabled. With two or more, the state set
    // above from the client's count stands, and that is enabled, since getting here with a client
    // table would have needed a null number.
    if (agente.RecordCount() <= 1)
        Habilita({DBEdit5, B_TabelaPreco}, agente.IsEmpty());
}

void TF_DigitacaoPedidoDetalhe::B_CondicaoPagamentoClick()
{
    if (DBEdit6->CanFocus())
        DBEdit6->SetFocus();
    // DISTINCT is needed because the join through the credit situation can reach the same
    // condition more than once, for instance by a row for the company and one with no company. The
    // filters follow the exit's checks on client, company, instalments and price table, so what is
    // listed is what the exit accepts.
    const Variant condicao = F_PesquisaGlobal5->Open(
        "SELECT /*PRG#270*/ DISTINCT CP.DESCRICAO \"Descrição\", CP.CODIGO_CONDICAO_PAGAMENTO \"Código\" " +
            std::string(kCondicoesCliente) + " WHERE C.CODIGO_CLIENTE = " +
            Literal(MainTable->FieldByName("CODIGO_CLIENTE").AsVariant()) +
            "   AND EXISTS (SELECT 1 FROM TALVO_VEN.PARCELA_CONDICAO PC "
            "                WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO) "
            "   AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = " +
            Literal(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant()) + ") AND " +
            CondicaoServeTabela(Literal(MainTable->FieldByName("NUMERO_TABELA").AsVariant())),
        2, 1, 3, pgWordSearch, "");
    // Null means the search was left without a choice, and the condition already on the order
    // stays.
    if (condicao.IsNull())
        return;
    MainTable->FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetValue(condicao);
    // Called by hand because setting the field does not leave the edit; the exit fills the key and
    // description that go with the code.
    DBEdit6Exit();
}

void TF_DigitacaoPedidoDetalhe::DBEdit6Exit()
{
    auto h = [this](const char* Campo) -> platform::db::Field& { return MainTable->FieldByName(Campo); };
    const std::string texto = platform::text::Trim(DBEdit6->Text());
    if (texto.empty()) {
        // Key and description go together, so that no key remains behind an empty code. This
        // happens just while the record is in edit.
        if (C_DetailGrid2::EmEdicao(MainTable))
            for (const char* campo : {"DESCRICAO_CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO"})
                h(campo).Clear();
        return;
    }
    platform::db::Query cp("Q_CondicaoCodigo", "Data_Base");
    cp.SQL().SetStrings({"SELECT /*PRG#270*/ SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO FROM TALVO_VEN.CONDICAO_PAGAMENTO ",
                         " WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO"});
    // The lookup uses the code held in the record, not the text of the edit; the text serves to
    // recognise an empty edit or a lone zero.
    cp.ParamByName("CODIGO").SetValue(h("CODIGO_CONDICAO_PAGAMENTO").AsVariant());
    cp.Open();
    // A typed 0 that matches no condition counts as no choice and passes silently. An unchanged
    // order is left alone too, so merely passing through the edit does not repeat the checks.
    if ((cp.IsEmpty() && texto == "0") || !U_TALVO::RegistroAlterado(MainTable))
        return;
    // An unknown code turns into a null key. The order's key and description are emptied, and the
    // null then matches nothing in the first check, so the code is refused there and no test for
    // it is needed here.
    const Variant condicao = cp.IsEmpty() ? Variant::Null() : cp.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant();
    h("DESCRICAO_CONDICAO_PAGAMENTO").SetValue(cp.IsEmpty() ? Variant::Null() : cp.FieldByName("DESCRICAO").AsVariant());
    h("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(condicao);
    const std::string parcelas = "EXISTS (SELECT 1 FROM TALVO_VEN.PARCELA_CONDICAO PC "
                                 "         WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO)";
    // The condition must be tied to the client's credit situation. A link with no company serves
    // every company, while one with a company serves just the order's: a link for company 2 does
    // not help an order of company 1.
    if (U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ 1 ", kCondicoesCliente,
                                " WHERE CP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO AND C.CODIGO_CLIENTE = :CLIENTE ",
                                "   AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = :EMPRESA) AND " + parcelas},
                               {{"CONDICAO", condicao},
                                {"CLIENTE", h("CODIGO_CLIENTE").AsVariant()},
                                {"EMPRESA", h("CODIGO_EMPRESA").AsVariant()}})
            .IsNull())
        Recusa("Esta Condição de Pagamento não é autorizada para este Cliente!",
                                           MsgDlgType::Error);
    if (U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ 1 FROM TALVO_VEN.CONDICAO_PAGAMENTO CP ",
                                " WHERE CP.CODIGO_CONDICAO_PAGAMENTO = :CODIGO AND " + parcelas},
                               {{"CODIGO", h("CODIGO_CONDICAO_PAGAMENTO").AsVariant()}})
            .IsNull())
        Recusa("Esta Condição de Pagamento não possui parcelas cadastradas !",
                                           MsgDlgType::Warning);
    // The same rule the search applies, here with parameters instead of literals. It depends on
    // the order's table number, so the table has to be filled in before the condition can pass.
    if (U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ 1 FROM TALVO_VEN.CONDICAO_PAGAMENTO CP ",
                                " WHERE CP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO AND " + CondicaoServeTabela(":TABELA")},
                               {{"CONDICAO", condicao}, {"TABELA", h("NUMERO_TABELA").AsVariant()}})
            .IsNull())
        Recusa(
            "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", MsgDlgType::Warning);
    // Set after the three checks, so a refusal does not mark the condition as settled.
    CondicaoPagamento_OK = true;
    IniciaItensSeCompleto();
    Visualiza_Descontos();
    AtualizaSituacaoCliente();
}

void TF_DigitacaoPedidoDetalhe::CondicaoPagamentoPadrao()
{
    platform::db::Query q("Q_CondicaoPadrao", "Data_Base");
    // ORDER BY 4 refers to the fourth column, PRINCIPAL, so a column added before it would change
    // the order. DISTINCT works on whole rows: a condition linked both as main and as not main
    // gives two rows and no longer counts as the single one.
    q.SQL().SetStrings({"SELECT /*PRG#270*/ DISTINCT CP.SEQUENCIAL_CONDICAO_PAGAMENTO, CP.CODIGO_CONDICAO_PAGAMENTO, ",
                        "       CP.DESCRICAO, NVL(CS.PRINCIPAL, 0) PRINCIPAL ",
                        kCondicoesCliente,
                        " WHERE C.CODIGO_CLIENTE = :CLIENTE AND " + CondicaoServeTabela(":TABELA"),
                        " ORDER BY 4 DESC"});
    q.ParamByName("CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").AsVariant());
    q.ParamByName("TABELA").SetValue(MainTable->FieldByName("NUMERO_TABELA").AsVariant());
    q.Open();
    // Three outcomes follow. One row is copied, locked and marked as settled. Several with a main
    // one copy that first row but leave the edit enabled. Several with no main one, or none at
    // all, copy nothing and leave the choice to the user.
    const bool unica = q.RecordCount() == 1;
    // Among several, the situation's main condition is proposed and the user passes its exit.
    if (unica || (!q.IsEmpty() && Numero(q.FieldByName("PRINCIPAL").AsVariant()) == 1)) {
        MainTable->FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetValue(q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").AsVariant());
        MainTable->FieldByName("DESCRICAO_CONDICAO_PAGAMENTO").SetValue(q.FieldByName("DESCRICAO").AsVariant());
        MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")
            .SetValue(q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant());
    }
    // A disabled edit cannot be left, so its exit will not run for the single condition. The flag
    // the exit would set is therefore set here.
    Habilita({DBEdit6, B_CondicaoPagamento}, !unica);
    if (unica)
        CondicaoPagamento_OK = true;
}

void TF_DigitacaoPedidoDetalhe::DBEdit5KeyDown(Component*, int& Key, ShiftState)
{
    // The helper gets the key and the button of this edit's search; the three handlers differ just
    // in that pairing, and CriaTermos attaches them.
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, B_TabelaPreco);
}

void TF_DigitacaoPedidoDetalhe::DBEdit6KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, B_CondicaoPagamento);
}

void TF_DigitacaoPedidoDetalhe::DBEdit11KeyDown(Component*, int& Key, ShiftState)
{
    // This edit's button has a click handler that returns at once while BuscaEspecie holds, so the
    // search then has nothing to open.
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, B_EspeciePagamento);
}
