// The order header rules: the events of the order list's MainTable and the operations they share.
#include "sales/U_DigitacaoPedido.h"

#include "core/U_TALVO.h"
#include "integrations/U_SEFAZ.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Session.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"
#include "sales/U_DigitacaoPedidoSQL.h"

#include <cmath>
#include <sstream>

using namespace platform::ui;
using platform::db::Dataset;
using platform::text::DateTime;
using platform::text::Variant;

namespace {

// Cuts a date-time down to its day by dropping the fraction of its value, so 45000.75 gives 45000.
// The date rules below compare days through it, and a time of day on one side cannot tip a
// comparison.
double Dia(DateTime Data)
{
    return static_cast<double>(static_cast<long long>(Data.Value()));
}

Variant Campo(platform::db::Query& Tabela, const char* Nome)
{
    return Tabela.FieldByName(Nome).AsVariant();
}

}

// Fills the header of an order just inserted with its starting values, before the clerk types
// anything. The order sequence has to be set first, because the visible order number and the
// occurrence row are both taken from it further down.
void TF_DigitacaoPedido::MainTableAfterInsert()
{
    IndicePedidoAtual = 0;
    Log.clear();
    const Variant empresa = ComboEmpresa->KeyValue();
    // A company may name its own order sequence in PARAMETROS. A missing row, a null or an empty
    // name falls back to the general sequence.
    const Variant sequencia = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG# 0263*/ sq_pedido FROM TALVO_VEN.PARAMETROS WHERE codigo_empresa = :codigo_empresa"},
        {{"codigo_empresa", empresa}});
    const std::string nomeSequencia =
        sequencia.IsNull() || sequencia.AsString().empty() ? "Talvo_Ven.SQ_Pedido" : sequencia.AsString();
    vExibirQtdeNegociadaMixProduto = false;
    vQtdeNegociadaPorItem = false;
    auto f = [this](const char* nome) -> platform::db::Field& { return MainTable.FieldByName(nome); };
    f("SEQUENCIAL_PEDIDO").SetAsFloat(U_TALVO::ProximaSequencia(nomeSequencia));
    f("CODIGO_EMPRESA").SetValue(empresa);
    f("USUARIO_DIGITACAO").SetAsString(U_TALVO::UsuarioAtual());
    // A region that is no whole number raises the conversion's error.
    f("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(platform::text::StrToInt(RegVenda()));
    const std::string equipe = platform::text::Trim(EqpVenda());
    // The sales team is filled in only under filter "E" and with a real code, since blank and "0"
    // both mean no team. In the other cases the three team fields are left untouched.
    if (vFiltro_digitacao_pedido == "E" && !equipe.empty() && equipe != "0") {
        f("CODIGO_EQUIPE_VENDA").SetAsString(equipe);
        f("ID_EQUIPE_VENDA")
            .SetValue(U_TALVO::RetornaCampo("TALVO_VEN.EQUIPE_VENDA", "ID_EQUIPE_VENDA", "CODIGO_EQUIPE_VENDA", "",
                                            Variant(equipe)));
        f("DESCRICAO_EQUIPE_VENDA").SetAsString(lbEquipeVendas->Caption);
    }
    f("MERCADO").SetAsString("I");
    f("SITUACAO").SetAsString("A");
    const DateTime agora = U_TALVO::DataHoraServidor();
    f("DATA_CHEGADA").SetAsDateTime(DateTime(Dia(agora)));
    f("CRIACAO").SetAsString(platform::text::FormatDateTime("dd/mm/yyyy hh:nn:ss", agora));
    // The issue date is the later of the server's day and the day chosen on screen, so an order is
    // not dated in the past. With the server at 45010, a screen date of 45008 gives 45010 and one
    // of 45012 stays 45012.
    f("DATA_EMISSAO").SetAsDateTime(DateTime(std::max(Dia(agora), Dia(Data->Date()))));
    f("PERCENTUAL_FATURAMENTO").SetAsFloat(0);
    f("PERCENTUAL_RECEBIMENTO").SetAsFloat(0);
    // Read back from the field as text, so this line must stay below the one that sets
    // SEQUENCIAL_PEDIDO.
    f("NUMERO_PEDIDO").SetAsString(f("SEQUENCIAL_PEDIDO").AsString());
    f("ORDEM_CARREGAMENTO").SetAsFloat(0);
    f("REGIAO_VENDA").SetAsString(lbRegiaoVenda->Caption);
    f("TIPO_FRETE").SetAsString("C");
    // These fields start as zero instead of null, so sums and comparisons on a new order have a
    // number to work with.
    for (const char* zero : {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "PEDIDO_PLATAFORMA",
                             "VALOR_FRETE", "DISTRIBUICAO_REDE", "FECHADO", "COBRAR_FRETE_VENDA", "REENTREGA"})
        f(zero).SetAsFloat(0);
    f("SITUACAO_PED").SetAsString("Incompleto");
    f("CODIGO_MODALIDADE_FRETE").SetValue(Campo(Q_Empresa, "codigo_modalidade_frete"));
    f("DESCRICAO_CARTAO_SITUACAO").SetAsString("Aguardando geração do link.");
    // A rebilling order (origin "BO") brings its client along; without a positive client code the
    // field is left for the clerk to fill.
    if (origem == "BO" && CODIGO_CLIENTE_REFATURAMENTO > 0)
        f("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(CODIGO_CLIENTE_REFATURAMENTO);
    AplicaOrigemPedido(MainTable);
    // The occurrence row is inserted here, while the clerk is still filling in the header, and not
    // when the order is posted.
    RegistraOcorrenciaPedido(f("SEQUENCIAL_PEDIDO").AsVariant());
    verificaPedidoPedentes();
    verificaPedidoEntregaFutura();
}

// Marks the order with origin "R" when the form was opened with "BO", and otherwise leaves the
// field alone. The dataset comes as a parameter and must already accept edits, because nothing
// here puts it in edit mode.
void TF_DigitacaoPedido::AplicaOrigemPedido(Dataset& Pedido)
{
    if (origem == "BO")
        Pedido.FieldByName("ORIGEM").SetAsString("R");
}

// Inserts the order's first occurrence row with both statuses at 0 and the database clock for its
// dates. It does nothing unless v_controla_numeracao_pedido is 1. The company is read from the
// combo, not from the order row.
void TF_DigitacaoPedido::RegistraOcorrenciaPedido(const Variant& Pedido)
{
    if (v_controla_numeracao_pedido != 1)
        return;
    U_DigitacaoPedidoSQL::Executa(
        {"INSERT /*PRG# 0263*/ INTO TALVO_VEN.OCORRENCIA_PEDIDO (id_ocorrencia_pedido, sequencial_pedido, ",
         "  codigo_empresa, data_ult_alteracao, status_pedido, usuario_ult_alt_pedido, status_faturamento, data_pedido) ",
         "VALUES (:id, :pedido, :empresa, SYSDATE, 0, :usuario, 0, SYSDATE)"},
        {{"id", Variant(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_OCORRENCIA_PEDIDO"))},
         {"pedido", Pedido},
         {"empresa", ComboEmpresa->KeyValue()},
         {"usuario", Variant(U_TALVO::UsuarioAtual())}});
}

// Runs after each post of the header. The vSelecao flag is good for one post: it is cleared and
// the rest is skipped. Otherwise the buttons are refreshed and, with the detail form open, the
// price table is locked before the delivery date is checked or the focus is moved.
void TF_DigitacaoPedido::MainTableAfterPost()
{
    if (vSelecao) {
        vSelecao = false;
        return;
    }
    Ativa_Desativa_Botoes();
    if (F_DigitacaoPedidoDetalhe) {
        F_DigitacaoPedidoDetalhe->DBEdit5->Enabled = false;
        F_DigitacaoPedidoDetalhe->DBEdit5->Color = clBtnFace;
        F_DigitacaoPedidoDetalhe->B_TabelaPreco->Enabled = false;
        if (F_DigitacaoPedidoDetalhe->CheckBox1->Checked())
            VerificaLimiteEntrega();
        else
            FocaAgente(*F_DigitacaoPedidoDetalhe);
    }
    vSelecao = false;
}

// The agent edit takes the focus when it can; only a control that fails to take it hands the focus
// to the next one of the chain, and the failure of the last is let go.
void TF_DigitacaoPedido::FocaAgente(TF_DigitacaoPedidoDetalhe& Detalhe)
{
    for (Control* c : std::initializer_list<Control*>{Detalhe.DBEdit1, Detalhe.dbEquipeVenda, Detalhe.Panel_AgenteCliente,
                                                      Detalhe.PageControl1}) {
        try {
            if (c->CanFocus())
                c->SetFocus();
            // The chain also ends at a control that says it cannot take the focus. Only an
            // EInvalidOperation raised inside the try moves on to the next control.
            return;
        } catch (const platform::ui::EInvalidOperation&) {
            // the form cannot give the focus now: the next control of the chain is tried
        }
    }
}

// Checks that the delivery day lies between the issue day and the limit, both ends included. With
// issue day 45000 and 10 calendar days, 45000 to 45010 pass while 44999 and 45011 are refused with
// the same message. An order without a delivery date passes.
void TF_DigitacaoPedido::VerificaLimiteEntrega()
{
    const auto& entrega = MainTable.FieldByName("DATA_ENTREGA");
    if (entrega.IsNull())
        return;
    const int dias = static_cast<int>(Q_Parametros.FieldByName("dias_maximo_entrega").AsInteger());
    const bool uteis = Q_Parametros.FieldByName("tipo_dias_maximo_entrega").AsString() == "U";
    const DateTime emissao(Dia(MainTable.FieldByName("DATA_EMISSAO").AsDateTime()));
    // Type "U" counts working days through the database; other types add plain calendar days. Both
    // results are whole days, like the delivery date they are compared with.
    const double limite = uteis ? Dia(DiasUteisEntrega(dias, emissao)) : emissao.Value() + dias;
    const double dataEntrega = Dia(entrega.AsDateTime());
    if (dataEntrega > limite || emissao.Value() > dataEntrega) {
        MessageDlg("Data de Entrega ultrapassou o limite permitido de " + std::to_string(dias) + " dias" +
                       (uteis ? " úteis" : "") +
                       "! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!",
                   MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

// Advances the date Dias times. Each turn hands the database function the day after its last
// answer, so days the function jumps over are not counted. It costs one query per day, and a Dias
// of zero or less returns Data unchanged.
DateTime TF_DigitacaoPedido::DiasUteisEntrega(int Dias, DateTime Data)
{
    DateTime x = Data;
    for (int i = 0; i < Dias; ++i)
        x = U_TALVO::PrimeiroValor({"SELECT TALVO_FIN.pkg_financeiro.vencimento_prorrogado(:empresa, :data) FROM DUAL"},
                                   {{"empresa", MainTable.FieldByName("CODIGO_EMPRESA").AsVariant()},
                                    {"data", Variant(DateTime(x.Value() + 1))}})
                .AsDateTime();
    return x;
}

// Rewrites the reservation of an invoice number for the order. The order's earlier row is deleted
// before anything else, so saving again does not pile up rows, and an order whose number was
// cleared or set to 0 ends with none.
void TF_DigitacaoPedido::geraRegistroNumeroReservado()
{
    const Variant pedido = MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    U_DigitacaoPedidoSQL::Executa({"DELETE FROM talvo_mat.inutilizacao_nfe WHERE sequencial_pedido = :pedido"},
                           {{"pedido", pedido}});
    const auto& numero = MainTable.FieldByName("NUMERO_RESERVADO_NOTA");
    if (numero.IsNull() || numero.AsFloat() == 0)
        return;
    const Variant serie = MainTable.FieldByName("SERIE_RESERVADO_NOTA").AsVariant();
    // Looks for a different order that already holds the same series and number; its reason text
    // is shown to the clerk. The order's own rows are left out of the search. When nothing comes
    // back the text becomes "0", which the test below reads as no conflict.
    const Variant motivo = U_TALVO::PrimeiroValor(
        {"SELECT motivo FROM talvo_mat.inutilizacao_nfe WHERE sequencial_pedido <> :pedido ",
         "   AND serie = :serie AND numero_inicial = :numero ORDER BY id_inutilizacao_nfe"},
        {{"pedido", pedido}, {"serie", serie}, {"numero", numero.AsVariant()}});
    const std::string texto = motivo.IsNull() ? "0" : motivo.AsString();
    if (texto != "0") {
        MessageDlg("Numeração de Nota Fiscal Reservada não permitida! " + texto + "! Verifique!", MsgDlgType::Warning,
                   mbOK);
        platform::db::Abort();
    }
    // First and last number are bound to the same value, so the range covers one invoice: number
    // 1500 is stored as 1500 to 1500.
    U_DigitacaoPedidoSQL::Executa(
        {"INSERT INTO talvo_mat.inutilizacao_nfe (id_inutilizacao_nfe, serie, numero_inicial, numero_final, motivo, ",
         "  usuario_criacao, data_criacao, codigo_empresa, sequencial_pedido) ",
         "VALUES (:id, :serie, :numero, :numero, :motivo, USER, SYSDATE, :empresa, :pedido)"},
        {{"id", Variant(U_TALVO::ProximaSequencia("talvo_mat.sq_inutilizacao_nfe"))},
         {"serie", serie},
         {"numero", numero.AsVariant()},
         {"motivo", Variant("Numeração Reservada para o Pedido " + MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsString())},
         {"empresa", MainTable.FieldByName("CODIGO_EMPRESA").AsVariant()},
         {"pedido", pedido}});
}

// Returns a one-letter situation for the client. "H" stands for a client not found or whose
// TIPO_PESSOA is not "J", for whom SEFAZ is not asked; "N" stands for a consultation that failed;
// the other answers are translated by SituacaoSefaz.
std::string TF_DigitacaoPedido::ConsultaSituacaoClienteSEFAZ(double CodigoCliente, double CodigoEmpresa)
{
    platform::db::Query cliente("Q_ClienteSefaz", "Data_Base");
    cliente.SQL().SetStrings({"SELECT CGC, UF, TIPO_PESSOA FROM TALVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"});
    cliente.ParamByName("CLIENTE").SetAsFloat(CodigoCliente);
    cliente.Open();
    if (cliente.IsEmpty() || cliente.FieldByName("TIPO_PESSOA").AsString() != "J")
        return "H";
    const std::string cgc = cliente.FieldByName("CGC").AsString();
    // The consultation's own failures leave the client unconsulted ("N"); rows written before
    // stay in the save's transaction.
    try {
        // This exception is caught at the end of the method, so a missing SEFAZ form gives "N" and
        // the text does not reach the clerk from here.
        if (!F_SEFAZ)
            throw std::logic_error("A consulta de cadastro na SEFAZ só está disponível com a lista de pedidos aberta");
        const int resultado = F_SEFAZ->ConsultaCNPJ(CodigoEmpresa, cgc, cliente.FieldByName("UF").AsString());
        std::vector<std::string> linhas;
        // getline drops the line ends; RegistraOcorrenciaConsultaSEFAZ puts them back when it
        // joins the lines for storage.
        std::istringstream resposta(F_SEFAZ->XMLCadastro.XML);
        for (std::string linha; std::getline(resposta, linha);)
            linhas.push_back(linha);
        // Results 0, 1, 2 and -1 leave an occurrence with the reply, and 1 adds a block as well.
        // So 1 writes two rows, 2 writes one, and a result such as 5 writes none and is just
        // translated.
        if (resultado == 0 || resultado == 1 || resultado == 2 || resultado == -1)
            RegistraOcorrenciaConsultaSEFAZ(cgc, linhas, CodigoCliente);
        if (resultado == 1)
            RegistraBloqueioClienteSEFAZ(CodigoCliente);
        return U_DigitacaoPedido::SituacaoSefaz(resultado);
    } catch (const std::exception&) {
        return "N";
    }
}

// Works out the SEFAZ situation of the remittance client and stores it in the order. Situation and
// warning start as null and false, so removing the client or the category also clears the field
// and hides the panel.
void TF_DigitacaoPedido::ConsultaClienteNotaRemessaSituacaoSEFAZ()
{
    TF_DigitacaoPedidoDetalhe* detalhe = F_DigitacaoPedidoDetalhe.get();
    const Variant remessa = Campo(MainTable, "CODIGO_CLIENTE_REMESSA");
    const Variant categoria = Campo(MainTable, "SEQUENCIAL_CATEGORIA_PEDIDO");
    // Null and fractions below one count as 0, so they are treated as no client or no category.
    auto inteiro = [](const Variant& v) { return v.IsNull() ? 0.0 : std::trunc(v.AsFloat()); };
    Variant situacao = Variant::Null();
    bool negativado = false;
    if (inteiro(remessa) > 0 && inteiro(categoria) > 0) {
        const Variant geraRemessa =
            U_TALVO::PrimeiroValor({"SELECT NVL(GERAR_NOTA_REMESSA, 0) FROM TALVO_VEN.CATEGORIA_PEDIDO ",
                                    " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA"},
                                   {{"CATEGORIA", categoria}});
        if (!geraRemessa.IsNull() && geraRemessa.AsInteger() == 1 &&
            TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ(categoria.AsFloat()))
            situacao = Variant(ConsultaSituacaoClienteSEFAZ(remessa.AsFloat(), ComboEmpresa->KeyValue().AsFloat()));
        // Asked outside the condition above, so the warning panel can appear even when the
        // category calls for no SEFAZ consultation.
        negativado = TF_DigitacaoPedidoDetalhe::ClienteRemessaNegativado(remessa);
    }
    MainTable.FieldByName("SITUACAO_SEFAZ_REMESSA").SetValue(situacao);
    // The detail form may not be open; the field above is set in either case.
    if (detalhe)
        detalhe->tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible = negativado;
}

// Stores the reply as one text, a line feed after each line. The file name is the CGC followed by
// the day from the program's clock: CGC 123 on 5 March 2024 gives 12305032024.xml. Two
// consultations on one day therefore share a name.
void TF_DigitacaoPedido::RegistraOcorrenciaConsultaSEFAZ(const std::string& CGC, const std::vector<std::string>& Resposta,
                                                         double CodigoCliente)
{
    std::string arquivo;
    for (const auto& linha : Resposta)
        arquivo += linha + "\n";
    U_DigitacaoPedidoSQL::Executa(
        {"INSERT INTO TALVO_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, ",
         "  TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO, NOME_ARQUIVO, ARQUIVO) ",
         "VALUES (TALVO_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CLIENTE, SYSDATE, 'Z', 0, 'Consulta Automática Sefaz', ",
         "  SYSDATE, USER, :NOME_ARQUIVO, :ARQUIVO)"},
        {{"CLIENTE", Variant(CodigoCliente)},
         {"NOME_ARQUIVO", Variant(CGC + platform::text::FormatDateTime("ddmmyyyy", platform::text::Now()) + ".xml")},
         {"ARQUIVO", Variant(arquivo)}});
}

// Adds a block row of type "B" to the client's history. It does not look for an earlier block, so
// each result 1 adds another row.
void TF_DigitacaoPedido::RegistraBloqueioClienteSEFAZ(double CodigoCliente)
{
    U_DigitacaoPedidoSQL::Executa(
        {"INSERT INTO TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, ",
         "  USUARIO, TIPO_MOTIVO) ",
         "VALUES (TALVO_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ', 'B', ",
         "  :CLIENTE, USER, 7)"},
        {{"CLIENTE", Variant(CodigoCliente)}});
}

// Writes the collected text to the audit table when the setting is 0. A null or another value
// returns at once and keeps LogTexto, so the caller's text goes on growing.
void TF_DigitacaoPedido::Registra_Log_Talvo(std::string& LogTexto, const std::string& Acao,
                                            const std::string& Formulario)
{
    const Variant ativa = U_TALVO::LeConfiguracao("ativa_log_auditoria");
    if (ativa.IsNull() || ativa.AsInteger() != 0)
        return;
    // The audit row is written apart from the order's save; a failure to write it is swallowed.
    const std::string bloco = "begin /*PRG #0263*/\n"
                              " begin\n"
                              "  insert /*PRG# 0263*/ into TALVO.LOG_TALVO (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
                              "    values (USER, sysdate, :form, :action, :log);\n"
                              " EXCEPTION WHEN others THEN\n"
                              "   null;\n"
                              " end;\n"
                              "end;\n";
    platform::db::Database::Find("Data_Base")
        ->Session()
        .ExecuteAutonomous(bloco, {{"form", Variant(Formulario)}, {"action", Variant(Acao)}, {"log", Variant(LogTexto)}});
    // Emptied even if the block swallowed a failed insert, so the same text is not sent twice.
    LogTexto.clear();
}
