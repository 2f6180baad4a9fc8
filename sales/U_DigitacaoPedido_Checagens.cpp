// The order header checks before posting: master data, the user's rights, derived keys, the
// client's SEFAZ situation and the commercial agreement, in the order the header is checked.
#include "sales/U_DigitacaoPedido.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"
#include "sales/U_DigitacaoPedidoSQL.h"

#include <cmath>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Field;
using platform::db::Query;
using platform::text::Variant;

namespace {

using Parametros = std::vector<std::pair<std::string, Variant>>;

// Null counts as 0 here, so an empty numeric field and a stored 0 take the same branch; a check
// that must tell them apart has to ask IsNull itself.
double Numero(const Variant& v)
{
    return v.IsNull() ? 0.0 : v.AsFloat();
}

std::string Texto(const Variant& v)
{
    return v.IsNull() ? std::string() : v.AsString();
}

// The test is on the first value and not on the row count: a row whose first column is null would
// count as missing. The queries passed in therefore select the literal 1.
bool Existe(const std::vector<std::string>& Linhas, const Parametros& Valores)
{
    return !U_TALVO::PrimeiroValor(Linhas, Valores).IsNull();
}

// The columns of the first row (or of the last one), empty without rows.
std::vector<Variant> Linha(const std::vector<std::string>& Linhas, const Parametros& Valores, bool Ultima = false)
{
    Query q("Q_Checagem", "Data_Base");
    q.SQL().SetStrings(Linhas);
    for (const auto& [nome, valor] : Valores)
        q.ParamByName(nome).SetValue(valor);
    q.Open();
    std::vector<Variant> linha;
    // An empty vector stands for no row at all, while a row of nulls still has one entry per
    // column. Callers must test empty() before they index, and the entries follow the order of the
    // SELECT list.
    if (q.IsEmpty())
        return linha;
    if (Ultima)
        q.Last();
    for (int i = 0; i < q.FieldCount(); ++i)
        linha.push_back(q.Fields()[i].AsVariant());
    return linha;
}

// Leaving through Abort is what stops the post: it unwinds out of MainTableBeforePost, so no later
// check runs and no caller needs a return after it. The [[noreturn]] promise holds only while
// Abort throws; coming back from here would be undefined behaviour.
[[noreturn]] void Recusa(const std::string& Mensagem, MsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    platform::db::Abort();
}

[[noreturn]] void Advertencia(const std::string& Mensagem, const std::string& Titulo)
{
    MessageBox(Mensagem, Titulo, MB_ICONWARNING);
    platform::db::Abort();
}

// A null control, or one that can't take the focus at the moment, is passed over, so it does not
// get in the way of the Abort that follows in the callers.
void Foca(Control* Controle)
{
    if (Controle && Controle->CanFocus())
        Controle->SetFocus();
}

}

namespace U_DigitacaoPedido {

// Modalities 1, 2 and 4 give "F" and every other value gives "C": 0 and 3 do, and so does an empty
// modality, which the caller turns into 0.
std::string TipoFrete(int ModalidadeFrete)
{
    return ModalidadeFrete == 1 || ModalidadeFrete == 2 || ModalidadeFrete == 4 ? "F" : "C";
}

}

// Sets the text of the two queries that are kept as members and run again with new parameters by
// EspecieDaRegiao and AplicaAcordoComercial. It must run before a post reaches those methods, as
// they bind by name and open without setting the SQL.
void TF_DigitacaoPedido::CriaSQLChecagens()
{
    // An id of 0 switches the type condition off, so the query then tells whether the region has
    // any charging type listed at all. ChecaRegiaoEspecieAgente depends on that second use.
    Q_EspecieCobranca.SQL().SetStrings({
        "SELECT /*PRG# 0263*/ id_especie_cobranca FROM TALVO_FIN.REGIAO_ESPECIE_COBRANCA ",
        " WHERE sequencial_regiao_venda = :sequencial_regiao_venda ",
        "   AND (id_especie_cobranca = :id_especie_cobranca OR :id_especie_cobranca = 0)"});
    // Both values come from the same pair of columns: with desconto_financeiro at 5 they are the
    // financial ones, while with 0 or null both fall back to the desconto_instrucao pair. The two
    // CASE conditions must stay alike, or the columns of different pairs would be mixed.
    const std::string valores =
        "       CASE WHEN NVL(cd.desconto_financeiro, 0) > 0 THEN NVL(cd.desconto_financeiro, 0) "
        "            ELSE NVL(cd.desconto_instrucao, 0) END condicao_desconto_valor, "
        "       CASE WHEN NVL(cd.desconto_financeiro, 0) > 0 THEN NVL(cd.desconto_financeiro_acrescido, 0) "
        "            ELSE NVL(cd.desconto_instrucao_acrescido, 0) END condicao_desconto_acrescer ";
    // A null column in an agreement means it holds for whatever value the order has. The
    // commercial section works differently: with :id_secao_comercial at 0 the section isn't looked
    // at, but with 7 only agreements written for section 7 remain, and those with no section drop
    // out.
    const std::string filtros =
        "   AND (cd.codigo_empresa IS NULL OR cd.codigo_empresa = :codigo_empresa) "
        "   AND (cd.codigo_representante IS NULL OR cd.codigo_representante = :codigo_representante) "
        "   AND (cd.sequencial_especie_cobranca IS NULL OR cd.sequencial_especie_cobranca = :seq_especie_cobranca) "
        "   AND (cd.sequencial_condicao_pagamento IS NULL "
        "        OR cd.sequencial_condicao_pagamento = :seq_condicao_pagamento) "
        "   AND (:id_secao_comercial = 0 OR NVL(cd.id_secao_comercial, 0) = :id_secao_comercial) ";
    // The first half finds agreements of the order's client or with no client named. The second
    // finds those of the client whose cgc is the cgc_matriz of the order's client, provided
    // incluir_rede is 1. The rede column sorts first, so rows of the first half come ahead of
    // network rows, and AplicaAcordoComercial reads the first row only. ORDER BY goes by position,
    // so moving a leading column in either half changes which agreement wins.
    Q_AcordoComercial.SQL().SetStrings({
        "SELECT /*DB# 1325*/ 0 rede, cd.codigo_empresa, cd.codigo_cliente, cd.codigo_representante, ",
        "       cd.sequencial_especie_cobranca, cd.sequencial_condicao_pagamento, ",
        valores,
        "  FROM talvo_ven.condicao_desconto cd ",
        " WHERE (cd.codigo_cliente IS NULL OR cd.codigo_cliente = :codigo_cliente) ",
        filtros,
        "UNION ALL ",
        "SELECT 1 rede, cd.codigo_empresa, cd.codigo_cliente, cd.codigo_representante, ",
        "       cd.sequencial_especie_cobranca, cd.sequencial_condicao_pagamento, ",
        valores,
        "  FROM talvo_ven.condicao_desconto cd ",
        "  JOIN talvo_fin.cliente c ON c.codigo_cliente = cd.codigo_cliente ",
        "  JOIN talvo_fin.cliente pc ON pc.cgc_matriz = c.cgc ",
        " WHERE cd.incluir_rede = 1 AND pc.codigo_cliente = :codigo_cliente ",
        filtros,
        " ORDER BY 1, 2 DESC, 3 DESC, 4 DESC, 5 DESC, 6 DESC"});
}

// Gives access to the record being posted, so a value set by one check is what later checks see
// and what is written in the end.
Field& TF_DigitacaoPedido::Cabecalho(const char* Campo)
{
    return MainTable.FieldByName(Campo);
}

// On an insert every field counts as changed. Null needs its own test: null to "5" and "5" to null
// are changes, null to null is not, and only when both sides hold a value are their texts
// compared.
bool TF_DigitacaoPedido::Mudou(const char* Campo)
{
    if (MainTable.State() == DatasetState::Insert)
        return true;
    const Field& f = MainTable.FieldByName(Campo);
    const Variant antigo = f.OldValue();
    if (antigo.IsNull() || f.IsNull())
        return antigo.IsNull() != f.IsNull();
    return antigo.AsString() != f.AsString();
}

// A refusal in one check ends the post by way of Abort. Several steps also fill in header fields,
// so a step that derives a key has to stay ahead of the steps that read it: the region before
// ChecaRegiaoPermitida, the price table key before ChecaCondicaoPagamento, the payment condition
// key before ChecaEspecieCobranca.
void TF_DigitacaoPedido::MainTableBeforePost()
{
    if (vSelecao)
        return;
    // The detail window may not exist. Checks that take a pointer cope with null, while those that
    // take a reference run only inside a test of detalhe; without the window the limits, the
    // discount ceilings and the client's SEFAZ query are left out.
    TF_DigitacaoPedidoDetalhe* detalhe = F_DigitacaoPedidoDetalhe.get();
    const bool edicao = MainTable.State() == DatasetState::Edit;
    ChecaCategoriaAtiva(detalhe);
    Cabecalho("TIPO_FRETE").SetAsString(U_DigitacaoPedido::TipoFrete(
        static_cast<int>(Numero(Cabecalho("CODIGO_MODALIDADE_FRETE").AsVariant()))));
    if (edicao && !Cabecalho("SEQUENCIAL_CATEGORIA_PEDIDO").IsNull() && Mudou("SEQUENCIAL_CATEGORIA_PEDIDO"))
        ChecaGruposIcms();
    if (!Cabecalho("CODIGO_CLIENTE").IsNull())
        ChecaCepCliente();
    ChecaRegiaoVenda();
    if (detalhe)
        ChecaNumeroReservado(*detalhe);
    ChecaRegiaoPermitida();
    ChecaEquipeVenda(detalhe);
    ChecaDuplicidadeEntrega();
    ChecaBloqueios();
    ChecaTabelaPreco(detalhe);
    ChecaCondicaoPagamento();
    ChecaEspecieCobranca(detalhe);
    // The result makes ChecaClienteAgente ask for a third-party warehouse as well.
    const bool retornoTerceiro = ChecaCategoriaPermitida();
    ChecaClienteAgente(retornoTerceiro);
    if (edicao)
        ChecaCategoriaExpedida();
    if (detalhe) {
        ChecaLimites(*detalhe);
        ChecaDescontos(*detalhe);
        Cabecalho("SEQUENCIAL_LOCAL_ENTREGA").SetValue(detalhe->LocalEntregaEscolhido());
    }
    // This may clear ID_SECAO_COMERCIAL, which AplicaAcordoComercial uses both to notice a change
    // and as a query parameter, so it has to come first.
    ChecaSecaoComercial();
    ChecaSuframa(detalhe);
    if (edicao && !(detalhe && detalhe->modifica_item))
        ChecaPedidoAgrupado();
    if (edicao && Mudou("SITUACAO"))
        ChecaPedidoFaturado();
    if (detalhe) {
        ChecaPortoExportacao(*detalhe);
        ConsultaSefaz(*detalhe);
    }
    if (!edicao || Mudou("CODIGO_CLIENTE_REMESSA") || Mudou("SEQUENCIAL_CATEGORIA_PEDIDO"))
        ConsultaClienteNotaRemessaSituacaoSEFAZ();
    AplicaOrigemPedido(MainTable);
    AplicaAcordoComercial();
    ChecaNotaDevolucao(detalhe);
    DerivaSetorVenda();
    ExcluiDistribuicaoDesligada();
    ChecaDataEntregaExportacao(detalhe);
    ChecaEntidadesAtivas();
    // Freight may be charged only under modality 0 or 3, with an empty modality counting as 0:
    // modality 1 with COBRAR_FRETE_VENDA at 1 is refused, modality 3 with it passes.
    if (Numero(Cabecalho("CODIGO_MODALIDADE_FRETE").AsVariant()) != 0 &&
        Numero(Cabecalho("CODIGO_MODALIDADE_FRETE").AsVariant()) != 3 &&
        Numero(Cabecalho("COBRAR_FRETE_VENDA").AsVariant()) == 1)
        Recusa("Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ", MsgDlgType::Error);
}

// Works only while the window shows the reserved number panel. A number above 0 needs a series,
// and Trim makes a series of blanks count as empty.
void TF_DigitacaoPedido::ChecaNumeroReservado(TF_DigitacaoPedidoDetalhe& Detalhe)
{
    if (!Detalhe.pnlNumeroReservado->Visible)
        return;
    if (Numero(Cabecalho("NUMERO_RESERVADO_NOTA").AsVariant()) > 0 &&
        platform::text::Trim(Cabecalho("SERIE_RESERVADO_NOTA").AsString()).empty())
        Recusa("O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!",
               MsgDlgType::Warning);
    geraRegistroNumeroReservado();
}

// An edit that keeps its category isn't tested, so an order whose category was deactivated later
// can still be changed in its other fields.
void TF_DigitacaoPedido::ChecaCategoriaAtiva(TF_DigitacaoPedidoDetalhe* Detalhe)
{
    if (MainTable.State() != DatasetState::Insert && !Mudou("SEQUENCIAL_CATEGORIA_PEDIDO"))
        return;
    if (U_TALVO::CategoriaPedidoAtiva(Numero(Cabecalho("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant())))
        return;
    if (Detalhe)
        Foca(Detalhe->DBEdit3);
    platform::db::Abort();
}

// Looks for items whose product tax group has no ITEM_GRUPO_ICMS row for the destination in
// CODIGO_REGIAO_UF and the new category. The NOT EXISTS turns the query round: the rows returned
// are the offenders, so an empty result means the order passes.
void TF_DigitacaoPedido::ChecaGruposIcms()
{
    Query q("Q_GrupoIcms", "Data_Base");
    q.SQL().SetStrings({"SELECT /*PRG# 0263*/ P.CODIGO_PRODUTO, P.DESCRICAO, G.SEQUENCIAL_GRUPO_ICMS CODIGO_GRUPO_ICMS ",
                        "  FROM TALVO_VEN.ITEM_PEDIDO I ",
                        "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
                        "  JOIN TALVO_VEN.GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS ",
                        " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ",
                        "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_GRUPO_ICMS IG ",
                        "                    WHERE IG.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS ",
                        "                      AND IG.DESTINO = :DESTINO ",
                        "                      AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA) "});
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Cabecalho("SEQUENCIAL_PEDIDO").AsVariant());
    q.ParamByName("DESTINO").SetValue(Cabecalho("CODIGO_REGIAO_UF").AsVariant());
    q.ParamByName("CATEGORIA").SetValue(Cabecalho("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant());
    q.Open();
    if (q.IsEmpty())
        return;
    std::string produtos, grupo;
    for (q.First(); !q.Eof(); q.Next()) {
        if (!produtos.empty())
            produtos += "\r";
        produtos += q.FieldByName("CODIGO_PRODUTO").AsString() + " " + platform::text::Copy(q.FieldByName("DESCRICAO").AsString(), 1, 20);
        grupo = q.FieldByName("CODIGO_GRUPO_ICMS").AsString();
    }
    Advertencia("Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria " +
                    Cabecalho("SEQUENCIAL_CATEGORIA_PEDIDO").AsString() + " e destino " +
                    Cabecalho("CODIGO_REGIAO_UF").AsString() + "\rGrupo ICMS: " + grupo + "\rProdutos: \r" + produtos,
                Caption);
}

// Two postal codes are tested, the entity's and the one in the client's own record, and both need
// a full chain from postal code to city to IBGE municipality. The queries share one column list
// because TestaCep reads it by position. The LEFT JOINs keep the row when a link is missing, so
// that the broken link can be named in the message.
void TF_DigitacaoPedido::ChecaCepCliente()
{
    const Parametros cliente = {{"CODIGO_CLIENTE", Cabecalho("CODIGO_CLIENTE").AsVariant()}};
    const char* const colunas = "SELECT /*PRG# 0263*/ X.CEP, C.CODIGO_CIDADE, CI.CODIGO_MUNICIPIO_IBGE, CI.ID_CIDADE, "
                                "       CI.DESCRICAO ";
    const char* const postais = "  LEFT JOIN TALVO_FIN.CEP C ON C.CEP = X.CEP "
                                "  LEFT JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = C.CODIGO_CIDADE ";
    TestaCep(Linha({colunas, "  FROM TALVO_VEN.ENTIDADE X ",
                    "  JOIN TALVO_FIN.CLIENTE CL ON CL.ID_ENTIDADE = X.ID_ENTIDADE ", postais,
                    " WHERE X.CODIGO_ENTIDADE = :CODIGO_CLIENTE"},
                   cliente, true),
             "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
             "Cidade não informada para o CEP da entidade do cliente!");
    TestaCep(Linha({colunas, "  FROM TALVO_FIN.CLIENTE X ", postais, " WHERE X.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
                   cliente, true),
             "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
             "Cidade não informada para o CEP do cliente!");
}

// The tests follow the chain, since a missing link leaves the later columns null as well: position
// 0 is the postal code, 1 the city code, 2 the IBGE municipality, 3 and 4 the city's id and name
// for the message. A postal code absent from the CEP table leaves position 1 null and is reported
// as a missing city. An empty vector means the query found no client, and nothing is raised here.
void TF_DigitacaoPedido::TestaCep(const std::vector<Variant>& Postal, const std::string& SemCep,
                                  const std::string& SemCidade)
{
    if (Postal.empty())
        return;
    if (Texto(Postal[0]).empty())
        Recusa(SemCep, MsgDlgType::Warning);
    if (Postal[1].IsNull())
        Recusa("Verifique o cadastro de CEP!\r" + SemCidade + "\rCEP: " + Texto(Postal[0]), MsgDlgType::Warning);
    if (Postal[2].IsNull())
        Recusa("Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: " +
                   Texto(Postal[3]) + " - " + Texto(Postal[4]),
               MsgDlgType::Warning);
}

void TF_DigitacaoPedido::ChecaRegiaoVenda()
{
    // An order that already has a region keeps it; only null or 0 is replaced by the region of the
    // client's record. When that is null too the post is refused, so the later steps can count on
    // a value.
    if (Numero(Cabecalho("SEQUENCIAL_REGIAO_VENDA").AsVariant()) == 0) {
        const Variant regiao = U_TALVO::PrimeiroValor(
            {"SELECT /*PRG# 0263*/ SEQUENCIAL_REGIAO_VENDA FROM TALVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"},
            {{"CODIGO_CLIENTE", Cabecalho("CODIGO_CLIENTE").AsVariant()}});
        if (regiao.IsNull())
            Recusa(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou "
                   "informe uma região \r na tela de seleção de pedidos.",
                   MsgDlgType::Information);
        Cabecalho("SEQUENCIAL_REGIAO_VENDA").SetValue(regiao);
    }
}

// Applies only in region mode "R". With VISUALIZAR_PEDIDOS other than 0 the region just has to
// exist, while other users need a REGIAO_USUARIO row that ties them to it; USER is the Oracle
// login of the session.
void TF_DigitacaoPedido::ChecaRegiaoPermitida()
{
    if (vFiltro_digitacao_pedido != "R")
        return;
    const Parametros regiao = {{"REGIAO", Cabecalho("SEQUENCIAL_REGIAO_VENDA").AsVariant()}};
    const bool permitida =
        VisualizarPedidos() != 0
            ? Existe({"SELECT /*PRG# 0263*/ 1 FROM TALVO_FIN.REGIAO_VENDA WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO"},
                     regiao)
            : Existe({"SELECT /*PRG# 0263*/ 1 FROM TALVO_FIN.REGIAO_USUARIO ",
                      " WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO AND USUARIO = USER"},
                     regiao);
    if (!permitida)
        Recusa("Região de Venda não permitida para o usuário! ", MsgDlgType::Error);
}

// Loads the permissions on first use and leaves the query open, so callers may read its other
// columns afterwards, as ChecaRegiaoEspecieAgente does with VISUALIZAR_REGIOES.
int TF_DigitacaoPedido::VisualizarPedidos()
{
    if (!Q_VerificaPermissao.Active())
        BuscaPermissaoUsuario();
    return static_cast<int>(Numero(Q_VerificaPermissao.FieldByName("VISUALIZAR_PEDIDOS").AsVariant()));
}

// Outside team mode "E" the team key is cleared, so an order can't keep a team set in that mode.
// In team mode the team code is resolved to the key and name of a team the session's user belongs
// to, and then the representative must be a member of that same team.
void TF_DigitacaoPedido::ChecaEquipeVenda(TF_DigitacaoPedidoDetalhe* Detalhe)
{
    if (vFiltro_digitacao_pedido != "E") {
        Cabecalho("ID_EQUIPE_VENDA").Clear();
        return;
    }
    const Variant codigo = Cabecalho("CODIGO_EQUIPE_VENDA").AsVariant();
    if (Texto(codigo).empty())
        Recusa("Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.", MsgDlgType::Information);
    const auto equipe = Linha({"SELECT /*PRG# 0263*/ E.ID_EQUIPE_VENDA, E.DESCRICAO FROM TALVO_VEN.EQUIPE_VENDA E ",
                               " WHERE E.CODIGO_EQUIPE_VENDA = :CODIGO ",
                               "   AND EXISTS (SELECT 1 FROM TALVO_VEN.EQUIPE_VENDA_USUARIO U ",
                               "                WHERE U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA AND U.USERNAME = USER)"},
                              {{"CODIGO", codigo}});
    // An empty result covers two cases, an unknown code and a team the user isn't in, which is why
    // the message names both.
    if (equipe.empty()) {
        MessageDlg("O usuário \"" + U_TALVO::UsuarioAtual() +
                       "\" não possui permissão de cadastro de pedidos\rna Equipe de Venda informada ou a equipe de "
                       "venda não existe.\r\rInforme uma Equipe de Venda válida!",
                   MsgDlgType::Information, mbOK);
        if (Detalhe)
            Foca(Detalhe->dbEquipeVenda);
        platform::db::Abort();
    }
    Cabecalho("ID_EQUIPE_VENDA").SetValue(equipe[0]);
    Cabecalho("DESCRICAO_EQUIPE_VENDA").SetValue(equipe[1]);
    if (Existe({"SELECT /*PRG# 0263*/ 1 FROM TALVO_FIN.REPRESENTANTE R ",
                "  JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = R.ID_ENTIDADE ",
                "  JOIN TALVO_VEN.EQUIPE_VENDA_MEMBRO M ON M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE ",
                "  JOIN TALVO_VEN.EQUIPE_VENDA E ON E.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA ",
                "  JOIN TALVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA ",
                " WHERE EN.CODIGO_ENTIDADE = :ENTIDADE AND E.CODIGO_EQUIPE_VENDA = :CODIGO AND U.USERNAME = USER"},
               {{"ENTIDADE", Cabecalho("CODIGO_ENTIDADE_REPRESENTANTE").AsVariant()}, {"CODIGO", codigo}}))
        return;
    MessageDlg("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !",
               MsgDlgType::Warning, mbOK);
    // When the representative edit can't take the focus, the page control gets it instead, so the
    // user still lands in the detail window.
    if (Detalhe)
        Foca(Detalhe->DBEdit1->CanFocus() ? static_cast<Control*>(Detalhe->DBEdit1) : Detalhe->PageControl1);
    platform::db::Abort();
}

// Looks for another order of the same client and company for the same delivery date that is in
// situation E or A and not yet on a manifest. It is a question and not a refusal: only Yes lets
// the post go on. Without a delivery date, or with the parameter other than 1, nothing is asked.
void TF_DigitacaoPedido::ChecaDuplicidadeEntrega()
{
    if (Numero(Q_Parametros.FieldByName("VALIDAR_DUPLICIDADE_PEDIDO").AsVariant()) != 1 ||
        Cabecalho("DATA_ENTREGA").IsNull())
        return;
    const auto outro = Linha({"SELECT /*PRG# 0263*/ DATA_ENTREGA, NVL(DATA_EMISSAO, DATA_CRIACAO) ",
                              "  FROM TALVO_VEN.PEDIDO ",
                              " WHERE SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO AND CODIGO_CLIENTE = :CODIGO_CLIENTE ",
                              "   AND SITUACAO IN ('E', 'A') AND SEQUENCIAL_ROMANEIO IS NULL ",
                              "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA AND DATA_ENTREGA = :DATA_ENTREGA"},
                             {{"SEQUENCIAL_PEDIDO", Cabecalho("SEQUENCIAL_PEDIDO").AsVariant()},
                              {"CODIGO_CLIENTE", Cabecalho("CODIGO_CLIENTE").AsVariant()},
                              {"CODIGO_EMPRESA", Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant()},
                              {"DATA_ENTREGA", Cabecalho("DATA_ENTREGA").AsVariant()}});
    if (outro.empty())
        return;
    auto data = [](const Variant& v) { return platform::text::FormatDateTime("dd/mm/yyyy", v.AsDateTime()); };
    if (MessageDlg("Esse cliente já possui pedido para a entrega no dia " + data(outro[0]) +
                       ". Este pedido foi digitado em " + data(outro[1]) + "! Deseja continuar?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
}

// A client's state is its latest history row, with the id settling rows of the same date, so a
// block followed by a later release no longer counts. The order's client is refused for any block,
// but the remittance client only for a block with reason 7. Charging type "CT" skips both tests.
void TF_DigitacaoPedido::ChecaBloqueios()
{
    if (Cabecalho("TIPO_ESPECIE_COBRANCA").AsString() == "CT")
        return;
    auto ultimo = [](const Variant& Cliente) {
        return Linha({"SELECT /*PRG# 0263*/ TIPO, TIPO_MOTIVO FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE ",
                      " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC"},
                     {{"CODIGO_CLIENTE", Cliente}});
    };
    const auto cliente = ultimo(Cabecalho("CODIGO_CLIENTE").AsVariant());
    if (!cliente.empty() && Texto(cliente[0]) == "B")
        Recusa("Não é possível realizar esta operação com um Cliente Bloqueado!", MsgDlgType::Error);
    if (Cabecalho("CODIGO_CLIENTE_REMESSA").IsNull())
        return;
    const auto remessa = ultimo(Cabecalho("CODIGO_CLIENTE_REMESSA").AsVariant());
    if (!remessa.empty() && Texto(remessa[0]) == "B" && Numero(remessa[1]) == 7)
        Recusa("Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está \"NEGATIVADO - INATIVO NA "
               "SEFAZ\"!",
               MsgDlgType::Error);
}

void TF_DigitacaoPedido::ChecaTabelaPreco(TF_DigitacaoPedidoDetalhe* Detalhe)
{
    if (!Existe({"SELECT /*PRG# 0263*/ 1 FROM TALVO_FIN.CLIENTE_REPRESENTANTE ",
                 " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"},
                {{"CODIGO_CLIENTE", Cabecalho("CODIGO_CLIENTE").AsVariant()},
                 {"CODIGO_REPRESENTANTE", Cabecalho("CODIGO_REPRESENTANTE").AsVariant()}}))
        Recusa("Esse Cliente não é deste Representante!", MsgDlgType::Error);
    const bool descentralizada = Numero(Q_Parametros.FieldByName("tabela_preco_descentralizada").AsVariant()) == 1;
    // With tabela_preco_descentralizada at 1 the number is looked up within the company. The bind
    // list follows the text, because :codigo_empresa exists in the statement only in that case.
    const Variant numero = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG# 0263*/ sequencial_tabela_preco FROM TALVO_VEN.TABELA_PRECO ",
         " WHERE numero_tabela = :numero_tabela ",
         std::string(descentralizada ? "   AND codigo_empresa = :codigo_empresa " : "")},
        descentralizada ? Parametros{{"numero_tabela", Cabecalho("NUMERO_TABELA").AsVariant()},
                                     {"codigo_empresa", Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant()}}
                        : Parametros{{"numero_tabela", Cabecalho("NUMERO_TABELA").AsVariant()}});
    // An unknown number is stored as key 0. At the latest ChecaCondicaoPagamento then refuses the
    // post, as it needs a TABELA_PRECO row with that key.
    Cabecalho("SEQUENCIAL_TABELA_PRECO").SetAsFloat(Numero(numero));
    const Parametros tabela = {{"TABELA", Cabecalho("SEQUENCIAL_TABELA_PRECO").AsVariant()}};
    // Rows come newest first, so only the latest occurrence decides: a table blocked and later
    // released passes, and so does one without occurrences.
    if (Texto(U_TALVO::PrimeiroValor({"SELECT /*PRG# 0263*/ SITUACAO FROM TALVO_VEN.OCORRENCIA_TABELA_PRECO ",
                                      " WHERE SEQUENCIAL_TABELA_PRECO = :TABELA ",
                                      " ORDER BY DATA DESC"},
                                     tabela)) == "B")
        Recusa("Não é possível realizar esta operação com uma Tabela Bloqueada!", MsgDlgType::Error);
    // The table may be linked to the representative or to the client; either link is enough. The
    // test is made only while B_TabelaPreco is enabled in the detail window.
    if (Detalhe && Detalhe->B_TabelaPreco->Enabled &&
        !Existe({"SELECT /*PRG# 0263*/ 1 FROM DUAL ",
                 " WHERE EXISTS (SELECT 1 FROM TALVO_VEN.TABELA_PRECO_REPRESENTANTE ",
                 "                WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND CODIGO_REPRESENTANTE = :AGENTE) ",
                 "    OR EXISTS (SELECT 1 FROM TALVO_FIN.CLIENTE_TABELA_PRECO ",
                 "                WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND CODIGO_CLIENTE = :CLIENTE)"},
                {tabela[0],
                 {"AGENTE", Cabecalho("CODIGO_REPRESENTANTE").AsVariant()},
                 {"CLIENTE", Cabecalho("CODIGO_CLIENTE").AsVariant()}}))
        Recusa("Essa Tabela de Preço não pertence a este Representante!", MsgDlgType::Warning);
}

// Resolves the condition code to its key first. An unknown code gives a null key, which equals
// nothing in SQL, so the next query finds no row and the post is refused there.
void TF_DigitacaoPedido::ChecaCondicaoPagamento()
{
    Cabecalho("SEQUENCIAL_CONDICAO_PAGAMENTO")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT /*PRG# 0263*/ SEQUENCIAL_CONDICAO_PAGAMENTO ",
                                          "  FROM TALVO_VEN.CONDICAO_PAGAMENTO ",
                                          " WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO"},
                                         {{"CODIGO", Cabecalho("CODIGO_CONDICAO_PAGAMENTO").AsVariant()}}));
    const Variant condicao = Cabecalho("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant();
    // Authorisation goes by the client's situation: a CONDICAO_SITUACAO row must join it to the
    // condition, for this company or for none in particular, and the condition must have at least
    // one PARCELA_CONDICAO row.
    if (!Existe({"SELECT /*PRG# 0263*/ 1 FROM TALVO_FIN.CONDICAO_SITUACAO CS ",
                 "  JOIN TALVO_FIN.CLIENTE C ON C.SEQUENCIAL_SITUACAO_CLIENTE = CS.SEQUENCIAL_SITUACAO_CLIENTE ",
                 " WHERE CS.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO AND C.CODIGO_CLIENTE = :CLIENTE ",
                 "   AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = :EMPRESA) ",
                 "   AND EXISTS (SELECT 1 FROM TALVO_VEN.PARCELA_CONDICAO P ",
                 "                WHERE P.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO)"},
                {{"CONDICAO", condicao},
                 {"CLIENTE", Cabecalho("CODIGO_CLIENTE").AsVariant()},
                 {"EMPRESA", Cabecalho("CODIGO_EMPRESA").AsVariant()}}))
        Recusa("Esta Condição de Pagamento não é autorizada para este Cliente!", MsgDlgType::Error);
    // What the price table needs depends on TIPO_PRECO: "CA" needs the condition among its
    // TABELA_PRECO_CONDICAO rows, "CO" needs an item price for the condition, and "UN" accepts any
    // condition. The search covers all tables with the same NUMERO_TABELA and not just the chosen
    // key.
    if (!Existe({"SELECT /*PRG#270*/ 1 FROM TALVO_VEN.TABELA_PRECO TB ",
                 " WHERE TB.SEQUENCIAL_TABELA_PRECO = :TABELA AND ( ",
                 "       EXISTS (SELECT 1 FROM TALVO_VEN.TABELA_PRECO T ",
                 "                 JOIN TALVO_VEN.TABELA_PRECO_CONDICAO C ",
                 "                   ON C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO ",
                 "                WHERE T.TIPO_PRECO = 'CA' AND T.NUMERO_TABELA = TB.NUMERO_TABELA ",
                 "                  AND C.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO) ",
                 "    OR EXISTS (SELECT 1 FROM TALVO_VEN.TABELA_PRECO T ",
                 "                 JOIN TALVO_VEN.ITEM_PRECO I ON I.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO ",
                 "                WHERE T.TIPO_PRECO = 'CO' AND T.NUMERO_TABELA = TB.NUMERO_TABELA ",
                 "                  AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO) ",
                 "    OR EXISTS (SELECT 1 FROM TALVO_VEN.TABELA_PRECO T ",
                 "                WHERE T.TIPO_PRECO = 'UN' AND T.NUMERO_TABELA = TB.NUMERO_TABELA))"},
                {{"TABELA", Cabecalho("SEQUENCIAL_TABELA_PRECO").AsVariant()}, {"CONDICAO", condicao}}))
        Recusa("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !",
               MsgDlgType::Warning);
}

// Needs the payment condition key that ChecaCondicaoPagamento has just set, since the database
// function judges type and condition together. The first part runs only with
// busca_especie_cobranca_venda at 0 or empty; the region test at the end runs in mode "R" either
// way.
void TF_DigitacaoPedido::ChecaEspecieCobranca(TF_DigitacaoPedidoDetalhe* Detalhe)
{
    const Variant especie = Cabecalho("ID_ESPECIE_COBRANCA").AsVariant();
    const Variant condicao = Cabecalho("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant();
    if (Numero(Q_Parametros.FieldByName("busca_especie_cobranca_venda").AsVariant()) == 0) {
        // With especie_pagamento_cliente other than 0 the client's own list of charging types
        // decides; otherwise, and also without the detail window, the representative's list does.
        if (Detalhe && Detalhe->especie_pagamento_cliente != 0) {
            if (!Existe({"SELECT /*PRG# 0263*/ 1 FROM TALVO_FIN.ESPECIE_COBRANCA_CLIENTE ",
                         " WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_CLIENTE = :CLIENTE ",
                         "   AND TALVO_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(:ESPECIE, :CONDICAO) = 1"},
                        {{"ESPECIE", especie},
                         {"CLIENTE", Cabecalho("CODIGO_CLIENTE").AsVariant()},
                         {"CONDICAO", condicao}})) {
                MessageDlg("Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a "
                           "Condição de Pagamento!",
                           MsgDlgType::Error, mbOK);
                // The edit is enabled before the focus is set, as Foca passes over a control that
                // can't take it; the user can then correct the type at once.
                Detalhe->DBEdit11->Enabled = true;
                Detalhe->DBEdit11->Color = clWhite;
                Foca(Detalhe->DBEdit11);
                platform::db::Abort();
            }
        } else if (!Existe({"SELECT /*PRG# 0263*/ 1 FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES ",
                            " WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_REPRESENTANTE = :AGENTE ",
                            "   AND TALVO_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(:ESPECIE, :CONDICAO) = 1"},
                           {{"ESPECIE", especie},
                            {"AGENTE", Cabecalho("CODIGO_REPRESENTANTE").AsVariant()},
                            {"CONDICAO", condicao}})) {
            Recusa("Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!",
                   MsgDlgType::Error);
        }
    }
    if (vFiltro_digitacao_pedido == "R")
        ChecaRegiaoEspecieAgente();
}

// Q_EspecieCobranca is reused for each question, so it is closed before the new values are bound
// and opened again to fetch the answer for them.
bool TF_DigitacaoPedido::EspecieDaRegiao(const Variant& Especie)
{
    Q_EspecieCobranca.Close();
    Q_EspecieCobranca.ParamByName("sequencial_regiao_venda").SetValue(Cabecalho("SEQUENCIAL_REGIAO_VENDA").AsVariant());
    Q_EspecieCobranca.ParamByName("id_especie_cobranca").SetValue(Especie);
    Q_EspecieCobranca.Open();
    return !Q_EspecieCobranca.IsEmpty();
}

void TF_DigitacaoPedido::ChecaRegiaoEspecieAgente()
{
    // The region's list is binding only if it has entries: asking for type 0 finds any row, so a
    // region with no rows accepts every type, while one listing types 2 and 5 refuses an order of
    // type 3.
    if (EspecieDaRegiao(Variant(0)) && !EspecieDaRegiao(Cabecalho("ID_ESPECIE_COBRANCA").AsVariant()))
        Recusa("Espécie de Cobrança não permitida para esta Região de Venda! ", MsgDlgType::Error);
    const Parametros regiao = {{"REGIAO", Cabecalho("SEQUENCIAL_REGIAO_VENDA").AsVariant()},
                               {"ENTIDADE", Cabecalho("CODIGO_ENTIDADE_REPRESENTANTE").AsVariant()}};
    const bool agenteDaRegiao = Existe({"SELECT /*PRG# 0263*/ 1 FROM TALVO_FIN.REPRESENTANTE R ",
                                        "  JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = R.ID_ENTIDADE ",
                                        "  JOIN TALVO_FIN.REGIAO_REPRESENTANTE RR ",
                                        "    ON RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE ",
                                        " WHERE EN.CODIGO_ENTIDADE = :ENTIDADE AND RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO"},
                                       regiao);
    // Only the first entry is passed, because this statement has no :ENTIDADE to bind.
    const bool regiaoDoUsuario = Existe({"SELECT /*PRG# 0263*/ 1 FROM TALVO_FIN.REGIAO_USUARIO ",
                                         " WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO AND USUARIO = TRIM(USER)"},
                                        {regiao[0]});
    // Users with VISUALIZAR_PEDIDOS get separate messages for the representative and the region,
    // and VISUALIZAR_REGIOES frees them from the user's link to the region. Everyone else must
    // meet both links. VisualizarPedidos has to be called before VISUALIZAR_REGIOES is read, as it
    // sees to it that the permissions are loaded.
    if (VisualizarPedidos() != 0) {
        if (!agenteDaRegiao)
            Recusa("Este agente não é permitido para a região do cliente!", MsgDlgType::Information);
        if (Numero(Q_VerificaPermissao.FieldByName("VISUALIZAR_REGIOES").AsVariant()) == 0 && !regiaoDoUsuario)
            Recusa("Região de Venda não permitida para o usuário!\rUsuário sem permissão de visualizar todas as regiões "
                   "de venda",
                   MsgDlgType::Information);
    } else if (!agenteDaRegiao || !regiaoDoUsuario) {
        Recusa("Este não é um agente válido ou \rRegião de Venda não permitida para o usuário! ",
               MsgDlgType::Information);
    }
}

// Checks that the category is linked to the representative, the client or either one, as the
// company's FILTRO_CATEGORIA_PEDIDO says, and returns whether the row found has
// RETORNO_BENEF_TERCEIRO at 1. An empty parameter counts as 0 and goes by the representative.
bool TF_DigitacaoPedido::ChecaCategoriaPermitida()
{
    const int filtro = static_cast<int>(Numero(U_TALVO::PrimeiroValor(
        {"SELECT /*PRG# 0263*/ FILTRO_CATEGORIA_PEDIDO FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"},
        {{"EMPRESA", ComboEmpresa->KeyValue()}})));
    const std::string agente = "SELECT C.RETORNO_BENEF_TERCEIRO, C.PERMISSAO_EMPRESA FROM TALVO_VEN.CATEGORIA_PEDIDO C "
                               "  JOIN TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE L "
                               "    ON L.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO "
                               " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND L.CODIGO_REPRESENTANTE = :AGENTE ";
    const std::string cliente = "SELECT C.RETORNO_BENEF_TERCEIRO, C.PERMISSAO_EMPRESA FROM TALVO_VEN.CATEGORIA_PEDIDO C "
                                "  JOIN TALVO_VEN.CATEGORIA_PEDIDO_CLIENTE L "
                                "    ON L.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO "
                                " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND L.CODIGO_CLIENTE = :CLIENTE ";
    const char* const mensagens[] = {
        "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!",
        "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!",
        "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!"};
    // Values outside 0 to 3 have no list to go by: the check is skipped and the answer is false.
    if (filtro < 0 || filtro > 3)
        return false;
    // Filters 2 and 3 are handled alike: UNION ALL accepts a link on either side. The bind list
    // below has to match the text, so filter 0 leaves out :CLIENTE and filter 1 leaves out
    // :AGENTE.
    const std::string lista = filtro == 0 ? agente : filtro == 1 ? cliente : agente + " UNION ALL " + cliente;
    Parametros valores = {{"CATEGORIA", Cabecalho("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant()},
                          {"EMPRESA", Cabecalho("CODIGO_EMPRESA").AsVariant()}};
    if (filtro != 1)
        valores.emplace_back("AGENTE", Cabecalho("CODIGO_REPRESENTANTE").AsVariant());
    if (filtro != 0)
        valores.emplace_back("CLIENTE", Cabecalho("CODIGO_CLIENTE").AsVariant());
    // PERMISSAO_EMPRESA at 0 opens the category to every company; at 1 it needs a
    // CATEGORIA_PEDIDO_EMPRESA row for the order's company.
    const auto categoria = Linha(
        {"SELECT /*PRG# 0263*/ X.RETORNO_BENEF_TERCEIRO FROM (", lista, ") X ",
         " WHERE X.PERMISSAO_EMPRESA = 0 ",
         "    OR (X.PERMISSAO_EMPRESA = 1 AND EXISTS (SELECT 1 FROM TALVO_VEN.CATEGORIA_PEDIDO_EMPRESA E ",
         "                                              WHERE E.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA ",
         "                                                AND E.CODIGO_EMPRESA = :EMPRESA))"},
        valores);
    // There are three texts for four filters, so min gives filter 3 the same message as filter 2.
    if (categoria.empty())
        Recusa(mensagens[std::min(filtro, 2)], MsgDlgType::Information);
    return Numero(categoria[0]) == 1;
}

// ChecaTabelaPreco tests the client's link to the representative through the client code; here it
// goes by CODIGO_ENTIDADE_CLIENTE, so an entity code that fits none of the representative's
// clients is caught too.
void TF_DigitacaoPedido::ChecaClienteAgente(bool RetornoTerceiro)
{
    const auto cliente = Linha({"SELECT /*PRG# 0263*/ EN.CODIGO_ENTIDADE, EN.NOME FROM TALVO_FIN.CLIENTE C ",
                                "  JOIN TALVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE ",
                                "  JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = C.ID_ENTIDADE ",
                                " WHERE CR.CODIGO_REPRESENTANTE = :AGENTE AND EN.CODIGO_ENTIDADE = :ENTIDADE ",
                                " ORDER BY EN.FANTASIA"},
                               {{"AGENTE", Cabecalho("CODIGO_REPRESENTANTE").AsVariant()},
                                {"ENTIDADE", Cabecalho("CODIGO_ENTIDADE_CLIENTE").AsVariant()}});
    if (cliente.empty())
        Recusa("Este Cliente não pertence ao Agente informado! ", MsgDlgType::Information);
    if (RetornoTerceiro && !Existe({"SELECT /*PRG# 0263*/ 1 FROM TALVO_MAT.V_ALMOXARIFADO ",
                                    " WHERE ID_ENTIDADE_RELACIONADA = :ENTIDADE"},
                                   {{"ENTIDADE", cliente[0]}}))
        Recusa("Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro " +
                   Texto(cliente[0]) + " - " + Texto(cliente[1]),
               MsgDlgType::Error);
}

// For an order in one of these two shipping situations, the category may be swapped only for one
// with the same gera_consistencia_entrada. An empty flag reads as 0, so null against 0 counts as
// equal while null against 1 is refused.
void TF_DigitacaoPedido::ChecaCategoriaExpedida()
{
    const std::string situacao = Cabecalho("SITUACAO_PED").AsString();
    if ((situacao != "Expedido" && situacao != "Em Expedição") || !Mudou("SEQUENCIAL_CATEGORIA_PEDIDO"))
        return;
    auto consistencia = [](const Variant& Categoria) {
        return Numero(U_TALVO::PrimeiroValor({"SELECT /*PRG# 0263*/ gera_consistencia_entrada ",
                                              "  FROM TALVO_VEN.CATEGORIA_PEDIDO ",
                                              " WHERE sequencial_categoria_pedido = :categoria"},
                                             {{"categoria", Categoria}}));
    };
    const Field& categoria = Cabecalho("SEQUENCIAL_CATEGORIA_PEDIDO");
    if (consistencia(categoria.OldValue()) == consistencia(categoria.AsVariant()))
        return;
    Recusa("Não é permitido alterar a Categoria Pedido " + Texto(categoria.OldValue()) + " para categoria " +
               categoria.AsString() +
               ", pois divergem no parâmetro Gera Consistência Entrada.\rInforme uma categoria com o parâmetro Gera "
               "Consistência Entrada, parametrizado conforme a categoria anterior, ou caso \rseja necessário gere um "
               "novo pedido com a categoria desejada, e transfira as caixas expedidas pelo programa de \"Exportação "
               "Produtos Expedidos\".",
           MsgDlgType::Information);
}

// The credit limit is tested on an insert with a total other than 0, and on an edit only with
// another total, client or category, so unrelated edits aren't stopped by it. The limit per order
// is tested on each post that gets here.
void TF_DigitacaoPedido::ChecaLimites(TF_DigitacaoPedidoDetalhe& Detalhe)
{
    const bool credito = MainTable.State() == DatasetState::Insert
                             ? Numero(Cabecalho("VALOR_TOTAL").AsVariant()) != 0
                             : Mudou("VALOR_TOTAL") || Mudou("CODIGO_CLIENTE") || Mudou("SEQUENCIAL_CATEGORIA_PEDIDO");
    if (credito && Detalhe.UltrapassouLimiteCredito(0, false))
        Advertencia("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !", ".:: Advertência ::.");
    if (Detalhe.UltrapassouLimitePedido(0))
        Advertencia("Valor do Pedido Ultrapassou o limite por pedido do Cliente !", ".:: Advertência ::.");
}

// A ceiling of 0 means no limit applies. Otherwise the discount may equal the ceiling but not
// exceed it: with especial_ate at 5, a DESCONTO_ESPECIAL of 5 passes and 5.5 is refused.
void TF_DigitacaoPedido::ChecaDescontos(TF_DigitacaoPedidoDetalhe& Detalhe)
{
    const struct {
        const char* campo;
        double teto;
        const char* mensagem;
    } descontos[] = {
        {"DESCONTO_PROMOCIONAL", Detalhe.promocional_ate,
         "O desconto promocional informado é maior que o desconto promocional máximo permitido."},
        {"DESCONTO_ESPECIAL", Detalhe.especial_ate,
         "O desconto especial informado é maior que o desconto especial máximo permitido."},
        {"DESCONTO_DUPLICATA", Detalhe.financeiro_ate,
         "O desconto financeiro informado é maior que o desconto financeiro máximo permitido."},
    };
    for (const auto& d : descontos)
        if (d.teto != 0 && Numero(Cabecalho(d.campo).AsVariant()) > d.teto)
            Recusa(d.mensagem, MsgDlgType::Error);
}

// If the client has no sections, one left in the header is cleared rather than refused. A client
// with sections may still leave the field empty, but a filled one must be on its list.
void TF_DigitacaoPedido::ChecaSecaoComercial()
{
    const Variant cliente = Cabecalho("CODIGO_CLIENTE").AsVariant();
    const bool temSecoes = Existe(
        {"SELECT /*PRG# 0263*/ 1 FROM TALVO_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"},
        {{"CLIENTE", cliente}});
    if (!temSecoes || Cabecalho("ID_SECAO_COMERCIAL").IsNull()) {
        Cabecalho("ID_SECAO_COMERCIAL").Clear();
        return;
    }
    if (!Existe({"SELECT /*PRG# 0263*/ 1 FROM TALVO_VEN.SECAO_COMERCIAL_CLIENTE ",
                 " WHERE CODIGO_CLIENTE = :CLIENTE AND ID_SECAO_COMERCIAL = :SECAO"},
                {{"CLIENTE", cliente}, {"SECAO", Cabecalho("ID_SECAO_COMERCIAL").AsVariant()}}))
        Recusa("Seção inválida para o cliente informado !", MsgDlgType::Error);
}

// Applies to categories with valida_suframa at 1 and to clients with a suframa registration; the
// rest pass without a look at the date.
void TF_DigitacaoPedido::ChecaSuframa(TF_DigitacaoPedidoDetalhe* Detalhe)
{
    const Variant valida = U_TALVO::PrimeiroValor({"SELECT /*PRG# 0263*/ NVL(valida_suframa, 0) ",
                                                   "  FROM TALVO_VEN.CATEGORIA_PEDIDO ",
                                                   " WHERE sequencial_categoria_pedido = :categoria"},
                                                  {{"categoria", Cabecalho("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant()}});
    if (Numero(valida) != 1)
        return;
    const auto suframa = Linha({"SELECT /*PRG# 0263*/ suframa, TRUNC(data_validade_suframa) FROM TALVO_FIN.CLIENTE ",
                                " WHERE codigo_cliente = :codigo_cliente"},
                               {{"codigo_cliente", Cabecalho("CODIGO_CLIENTE").AsVariant()}});
    if (suframa.empty() || Texto(suframa[0]).empty())
        return;
    // floor takes the time off the server's clock, so the comparison is by whole days and the last
    // day still counts: a validity of 10/05 passes at 18:00 on 10/05 and fails on 11/05. A
    // registration without a date is refused like an expired one.
    const double hoje = std::floor(U_TALVO::DataHoraServidor().Value());
    if (!suframa[1].IsNull() && hoje <= suframa[1].AsDateTime().Value())
        return;
    const std::string validade =
        suframa[1].IsNull() ? std::string() : platform::text::FormatDateTime("dd/mm/yyyy", suframa[1].AsDateTime());
    MessageDlg("A data de validade SUFRAMA deste cliente venceu dia " + validade +
                   "!\r\nAtualize o cadastro do Cliente ou escolha outra Categoria de Pedido que não valide clientes "
                   "suframa.",
               MsgDlgType::Error, mbOK);
    if (Detalhe)
        Detalhe->Categoria_OK = false;
    platform::db::Abort();
}

// The grouping lookup is made only for an order marked PEDIDO_PLATAFORMA while
// utiliza_pedido_plataforma is "1"; the order of the && tests spares other orders the query.
void TF_DigitacaoPedido::ChecaPedidoAgrupado()
{
    if (Numero(Cabecalho("PEDIDO_PLATAFORMA").AsVariant()) == 1 &&
        Texto(U_TALVO::LeConfiguracao("utiliza_pedido_plataforma")) == "1" &&
        U_DigitacaoPedidoDetalhe::PedidoAgrupado(Cabecalho("SEQUENCIAL_PEDIDO").AsVariant()))
        Recusa("Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!",
               MsgDlgType::Error);
}

// Blocks the change when the order is in situation "F" and its note in one other than "D"; an
// order without a note passes.
void TF_DigitacaoPedido::ChecaPedidoFaturado()
{
    const auto nota = Linha({"SELECT /*PRG# 0263*/ P.SITUACAO, NF.SITUACAO FROM TALVO_MAT.NOTA_SAIDA NS ",
                             "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA ",
                             "                               AND NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL ",
                             "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO ",
                             " WHERE NS.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "},
                            {{"SEQUENCIAL_PEDIDO", Cabecalho("SEQUENCIAL_PEDIDO").AsVariant()}});
    if (!nota.empty() && Texto(nota[0]) == "F" && Texto(nota[1]) != "D")
        Recusa("Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!", MsgDlgType::Error);
}

// An edit that touches neither client nor category keeps the stored situation and spares the
// query. The answer goes into the header before the post, so it is saved with the order, and the
// window's text and button are brought in line with it; only "N" enables btnHabilitaPedido.
void TF_DigitacaoPedido::ConsultaSefaz(TF_DigitacaoPedidoDetalhe& Detalhe)
{
    if (MainTable.State() != DatasetState::Insert && !Mudou("CODIGO_CLIENTE") && !Mudou("SEQUENCIAL_CATEGORIA_PEDIDO"))
        return;
    if (!Detalhe.ativaConsultaSEFAZ(Numero(Cabecalho("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant())))
        return;
    const std::string situacao = ConsultaSituacaoClienteSEFAZ(Numero(Cabecalho("CODIGO_CLIENTE").AsVariant()),
                                                              Numero(ComboEmpresa->KeyValue()));
    Cabecalho("SITUACAO_SINTEGRA").SetAsString(situacao);
    Detalhe.txtSituacaoConsultaSefaz->Caption = U_DigitacaoPedidoDetalhe::TextoSituacaoSintegra(situacao);
    Detalhe.btnHabilitaPedido->Enabled = situacao == "N";
}

void TF_DigitacaoPedido::ChecaPortoExportacao(TF_DigitacaoPedidoDetalhe& Detalhe)
{
    // The port is looked at only when the export page is shown and the order already has items, so
    // a header can be saved before its first item.
    if (!Detalhe.Tab_Exp->TabVisible || !Detalhe.Q_Item_Pedido.Active() || Detalhe.Q_Item_Pedido.IsEmpty())
        return;
    const Variant porto = Cabecalho("SEQUENCIAL_PORTO").AsVariant();
    if (porto.IsNull() ||
        Numero(U_TALVO::PrimeiroValor({"SELECT /*PRG# 0263*/ NVL(VENDA_EXPORTACAO_INDIRETA, 0) ",
                                       "  FROM TALVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA"},
                                      {{"CATEGORIA", Cabecalho("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant()}})) <= 0 ||
        Existe({"SELECT /*PRG# 0263*/ 1 FROM TALVO_VEN.PORTO WHERE SEQUENCIAL_PORTO = :PORTO"}, {{"PORTO", porto}}))
        return;
    MessageDlg("ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! "
               "Por favor verifique.",
               MsgDlgType::Warning, mbOK);
    // The port edit lies on the export page: that page is shown so that the edit can take the focus.
    Detalhe.PageControl1->SetActivePage(Detalhe.Tab_Exp);
    Foca(Detalhe.DBEdit14);
    platform::db::Abort();
}

// The agreement is looked up again only if one of its criteria changed, so other edits keep the
// two stored discount values. The first row of Q_AcordoComercial supplies both; an empty result
// clears both, so values from an earlier client can't remain.
void TF_DigitacaoPedido::AplicaAcordoComercial()
{
    bool mudou = MainTable.State() == DatasetState::Insert;
    for (const char* campo : {"CODIGO_EMPRESA", "CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA",
                              "SEQUENCIAL_CONDICAO_PAGAMENTO", "ID_SECAO_COMERCIAL"})
        mudou = mudou || Mudou(campo);
    if (!mudou)
        return;
    Q_AcordoComercial.Close();
    const std::pair<const char*, const char*> parametros[] = {
        {"codigo_empresa", "CODIGO_EMPRESA"},          {"codigo_cliente", "CODIGO_CLIENTE"},
        {"codigo_representante", "CODIGO_REPRESENTANTE"}, {"seq_especie_cobranca", "ID_ESPECIE_COBRANCA"},
        {"seq_condicao_pagamento", "SEQUENCIAL_CONDICAO_PAGAMENTO"}};
    for (const auto& [parametro, campo] : parametros)
        Q_AcordoComercial.ParamByName(parametro).SetValue(Cabecalho(campo).AsVariant());
    // A null section must reach the query as 0, the value that turns its section filter off; bound
    // as null, the condition would be true for no agreement.
    Q_AcordoComercial.ParamByName("id_secao_comercial").SetAsFloat(Numero(Cabecalho("ID_SECAO_COMERCIAL").AsVariant()));
    Q_AcordoComercial.Open();
    for (const char* campo : {"CONDICAO_DESCONTO_VALOR", "CONDICAO_DESCONTO_ACRESCER"}) {
        if (Q_AcordoComercial.IsEmpty())
            Cabecalho(campo).Clear();
        else
            Cabecalho(campo).SetValue(Q_AcordoComercial.FieldByName(campo).AsVariant());
    }
}

// The visible panel is what says that the category calls for a return note, so nothing is checked
// without the detail window.
void TF_DigitacaoPedido::ChecaNotaDevolucao(TF_DigitacaoPedidoDetalhe* Detalhe)
{
    if (!Cabecalho("NOTA_DEVOLUCAO").IsNull() || !Detalhe || !Detalhe->pnlNotaDevolucao->Visible)
        return;
    MessageDlg("Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!",
               MsgDlgType::Error, mbOK);
    Foca(Detalhe->DBNotaDevolucao);
    platform::db::Abort();
}

// The sector follows from the region that ChecaRegiaoVenda settled earlier in the same post and is
// read again each time; a region without a sector leaves the field null.
void TF_DigitacaoPedido::DerivaSetorVenda()
{
    if (Numero(Cabecalho("SEQUENCIAL_REGIAO_VENDA").AsVariant()) == 0)
        return;
    Cabecalho("SEQUENCIAL_SETOR_VENDA")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT /*PRG# 0263*/ SEQUENCIAL_SETOR_VENDA FROM TALVO_FIN.REGIAO_VENDA ",
                                          " WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO"},
                                         {{"REGIAO", Cabecalho("SEQUENCIAL_REGIAO_VENDA").AsVariant()}}));
}

// Deletes the network distribution of the order's items when DISTRIBUICAO_REDE goes from 1 to 0 or
// null. An insert has no earlier value and is given 0, so nothing is deleted then. The statement
// runs at once, ahead of the header's own write.
void TF_DigitacaoPedido::ExcluiDistribuicaoDesligada()
{
    const Variant antigo =
        MainTable.State() == DatasetState::Insert ? Variant(0) : Cabecalho("DISTRIBUICAO_REDE").OldValue();
    if (Numero(Cabecalho("DISTRIBUICAO_REDE").AsVariant()) != 0 || Numero(antigo) != 1)
        return;
    U_DigitacaoPedidoSQL::Executa({"DELETE /*PRG# 0263*/ FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE ",
                                   " WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT SEQUENCIAL_ITEM_PEDIDO ",
                                   "                                    FROM TALVO_VEN.ITEM_PEDIDO ",
                                   "                                   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)"},
                                  {{"SEQUENCIAL_PEDIDO", Cabecalho("SEQUENCIAL_PEDIDO").AsVariant()}});
}

// Under layouts 3 and 5 an order can't be posted without a delivery date; other layouts let it
// stay empty.
void TF_DigitacaoPedido::ChecaDataEntregaExportacao(TF_DigitacaoPedidoDetalhe* Detalhe)
{
    const double layout = Numero(Q_Parametros.FieldByName("layout_exportacao_dados").AsVariant());
    if ((layout != 3 && layout != 5) || !Cabecalho("DATA_ENTREGA").IsNull())
        return;
    MessageDlg("É necessário informar a data de entrega!", MsgDlgType::Information, mbOK);
    if (Detalhe) {
        Detalhe->CheckBox1->SetChecked(true);
        Foca(Detalhe->DBEditDataEntrega);
    }
    platform::db::Abort();
}

void TF_DigitacaoPedido::ChecaEntidadesAtivas()
{
    // campo does double duty: it names the header field to read and the key column to search in
    // tabela, so a new entry needs a table whose key column has the header field's name.
    const struct {
        const char* campo;
        const char* tabela;
        const char* mensagem;
    } partes[] = {
        {"CODIGO_CLIENTE", "TALVO_FIN.CLIENTE",
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"CODIGO_REPRESENTANTE", "TALVO_FIN.REPRESENTANTE",
         "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
    };
    for (const auto& p : partes) {
        if (Numero(Cabecalho(p.campo).AsVariant()) == 0)
            continue;
        // The active state belongs to the entity, so the client's or representative's code is
        // first turned into its id_entidade; a null id is asked about as 0.
        const Variant entidade = U_TALVO::RetornaCampo(p.tabela, "id_entidade", p.campo, "", Cabecalho(p.campo).AsVariant());
        if (U_TALVO::EntidadeAtiva(Numero(entidade)) != 1)
            Recusa(p.mensagem, MsgDlgType::Error);
    }
}
