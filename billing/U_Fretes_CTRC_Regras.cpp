// The record rules of the list's bill query: the defaults of a new bill and the checks of every save.
#include "billing/U_Fretes_CTRC.h"

#include "billing/U_Fretes_CTRC_Detalhe.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

// Null and text made of blanks count as empty, but 0 counts as filled. Columns where 0 also means
// missing go through VazioOuZero.
bool Vazio(const Dataset& D, const char* Campo)
{
    const Variant v = D.FieldByName(Campo).AsVariant();
    return v.IsNull() || platform::text::Trim(v.AsString()).empty();
}
// Vazio is asked first, so the numeric reading happens only for a field that has content.
bool VazioOuZero(const Dataset& D, const char* Campo) { return Vazio(D, Campo) || D.FieldByName(Campo).AsFloat() == 0; }

// The message, the page of the field in front with the field focused, and the post aborted.
[[noreturn]] void Recusa(const char* Texto, const char* Campo, MsgDlgType Tipo = MsgDlgType::Information)
{
    // The message comes first, so the user has closed it before the focus moves to the field.
    MessageDlg(Texto, Tipo, mbOK);
    // A save can also come from the list with no detail form present; then only the message is
    // shown.
    if (F_Fretes_CTRC_Detalhe)
        F_Fretes_CTRC_Detalhe->FocaCampo(Campo);
    // Abort has to leave by an exception: the function is declared as not returning, and the
    // checks that call it rely on nothing after it being run.
    platform::db::Abort();
}

// Looks at the first value the query returns. A query used here must therefore put something that
// can't be null, such as the constant 1, in its first column.
bool Existe(const std::vector<std::string>& Linhas, const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    return !U_TALVO::PrimeiroValor(Linhas, Parametros).IsNull();
}

}

void TF_Fretes_CTRC::Q_FretesAfterInsert(Dataset& D)
{
    // A new bill counts as the firm's own note until someone changes it.
    for (const char* c : {"NOTA_PROPRIA"})
        D.FieldByName(c).SetAsInteger(1);
    // Amounts and flags start at 0 instead of null. With both rural flags at 0 the printed form
    // takes the parties' addresses from the ordinary fields, not from a rural property.
    for (const char* c : {"PROPRIEDADE_RURAL_REMETENTE", "PROPRIEDADE_RURAL_DESTINATARIO", "TIPO_SERVICO", "VALOR_SUBTOTAL",
                          "VALOR_SEC_CAT", "VALOR_DESPESAS", "VALOR_PEDAGIO", "VALOR_OUTROS", "VALOR_TOTAL",
                          "BASE_CALCULO", "ALIQUOTA", "VALOR_ICMS", "CODIGO_FRETE", "LIBERADO"})
        D.FieldByName(c).SetAsInteger(0);
    D.FieldByName("TIPO_VIAGEM").SetAsString("I");
    D.FieldByName("TIPO_CONHECIMENTO").SetAsString("N");
    D.FieldByName("SITUACAO_CTE").SetAsString("D");
    D.FieldByName("TIPO_FRETE").SetAsString("P");
}

// Runs the checks in sequence and stops at the first refusal, so the user sees one problem at a
// time. A few fields are filled in along the way, and the order matters, because later checks
// count on what earlier ones have established.
void TF_Fretes_CTRC::Q_FretesBeforePost(Dataset& D)
{
    // This default comes before the check of the issue date. If both dates are null, a null is
    // copied and the missing issue date is refused just below.
    if (D.FieldByName("DATA_RETORNO").IsNull())
        D.FieldByName("DATA_RETORNO").SetAsVariant(D.FieldByName("DATA_EMISSAO").AsVariant());
    if (Vazio(D, "NUMERO_CTRC"))
        Recusa("É necessário Informar o número CTRC!", "NUMERO_CTRC");
    if (Vazio(D, "DATA_EMISSAO"))
        Recusa("É necessário Informar a data de Emissão!", "DATA_EMISSAO");
    // These checks apply only to companies that issue the electronic bill. The ones after this
    // block apply to the others too.
    if (Parametros().UTILIZA_CTE == 1) {
        const struct {
            const char* campo;
            const char* texto;
        } exigidos[] = {
            {"ID_CIDADE_COLETA", "É necessário Informar o Local de Coleta!"},
            {"TOTAL_FATURA", "É necessário Informar o Valor da Fatura!"},
            {"ID_CIDADE_ENTREGA", "É necessário Informar o Local da Entrega!"},
            {"ID_ENTIDADE_REMETENTE", "É necessário Informar dados do Remetente!"},
            {"ID_ENTIDADE_DESTINATARIO", "É necessário Informar dados do Destinatário!"},
            {"SITUACAO_TRIBUTACAO_ICMS", "É necessário Informar a Situação Tributária do ICMS!"},
        };
        // The table's order is the order in which missing fields are reported. An id of 0 gets
        // past this loop, since Vazio accepts it, and is caught by the second list further down.
        for (const auto& e : exigidos)
            if (Vazio(D, e.campo))
                Recusa(e.texto, e.campo);
        const Variant situacao = D.FieldByName("SITUACAO_TRIBUTACAO_ICMS").AsVariant();
        // A reduction rate is demanded only when the tax situation has a reduction type other than
        // 0; NVL makes a null type count as none. An unknown code finds no row here and is refused
        // at the end of this block.
        if (Existe({"SELECT 1 FROM TALVO_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO",
                    "   AND NVL(CODIGO_TIPO_REDUCAO, 0) <> 0"},
                   {{"CODIGO", situacao}}) &&
            D.FieldByName("ALIQUOTA_REDUCAO").AsFloat() == 0)
            Recusa("É necessário informar o campo Alíquota de Redução!", "ALIQUOTA_REDUCAO");
        if (Vazio(D, "CODIGO_NATUREZA_OPERACAO"))
            Recusa("É necessário Informar o CFOP.", "CODIGO_NATUREZA_OPERACAO");
        if (Vazio(D, "QUEMPAGA"))
            Recusa("É necessário Informar o campo Quem Paga do Frete!", "QUEMPAGA");
        if (Vazio(D, "CODIGO_VEICULO"))
            Recusa("É necessário Informar o campo Código Veículo!", "CODIGO_VEICULO");
        if (!Existe({"SELECT 1 FROM TALVO_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO"},
                    {{"CODIGO", situacao}}))
            Recusa("Situação Tributária ICMS inexistente !", "SITUACAO_TRIBUTACAO_ICMS", MsgDlgType::Error);
    }
    // The observation is stored in capitals whatever the user typed.
    D.FieldByName("OBSERVACAO").SetAsString(platform::text::UpperCase(D.FieldByName("OBSERVACAO").AsString()));
    // The company is overwritten at each save with the one the list works for, so a value already
    // in the row doesn't survive.
    D.FieldByName("CODIGO_EMPRESA").SetAsFloat(Empresa());
    // A bill being inserted gets neither the user nor the changed mark; they are set when an
    // existing bill is saved again.
    if (D.State() != DatasetState::Insert) {
        D.FieldByName("USUARIO_ALTERACAO").SetAsString(U_TALVO::UsuarioAtual());
        D.FieldByName("ALTERADO").SetAsInteger(1);
    }
    const struct {
        const char* campo;
        const char* texto;
    } chaves[] = {
        {"ID_ENTIDADE_REMETENTE", "O campo Entidade do Remetente não foi informado!"},
        {"ID_ENTIDADE_DESTINATARIO", "O campo Entidade do Destinatário não foi informado!"},
        {"ID_NATUREZA_CARGA", "O campo Natureza Carga não foi informado!"},
        {"ID_CIDADE_COLETA", "O campo Local de Coleta não foi informado!"},
        {"ID_CIDADE_ENTREGA", "O campo Local de Entrega não foi informado!"},
    };
    // These keys are required with or without the electronic bill, and here 0 counts as missing
    // too.
    for (const auto& c : chaves)
        if (VazioOuZero(D, c.campo))
            Recusa(c.texto, c.campo);
    if (Vazio(D, "CODIGO_NATUREZA_OPERACAO"))
        Recusa("O campo CFOP não foi informado!", "CODIGO_NATUREZA_OPERACAO");
    // The code must exist and also have OPERACAO 'S'. One that exists with another value there is
    // refused with the same message.
    if (!Existe({"SELECT TIPO_NATUREZA, NOME FROM TALVO_MAT.NATUREZA_OPERACAO",
                 " WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO AND OPERACAO = 'S'"},
                {{"CODIGO", D.FieldByName("CODIGO_NATUREZA_OPERACAO").AsVariant()}}))
        Recusa("Natureza de Operação inexistente !", "CODIGO_NATUREZA_OPERACAO", MsgDlgType::Error);
    // The dialog appears only when a trip is given and no trip matches it with the bill's driver
    // and plate. In SQL a null equals nothing, so a missing plate or driver also leads to the
    // question. Answering yes lets the save go on.
    if (!Vazio(D, "ID_VIAGEM_TRANSPORTADORA") &&
        !Existe({"SELECT 1 FROM TALVO_VEN.VIAGEM_TRANSPORTADORA WHERE ID_VIAGEM_TRANSPORTADORA = :VIAGEM",
                 "   AND CODIGO_MOTORISTA = :MOTORISTA AND PLACA_VEICULO = :PLACA"},
                {{"VIAGEM", D.FieldByName("ID_VIAGEM_TRANSPORTADORA").AsVariant()},
                 {"MOTORISTA", D.FieldByName("CODIGO_MOTORISTA").AsVariant()},
                 {"PLACA", D.FieldByName("PLACA").AsVariant()}}) &&
        MessageDlg("Esta viagem não possui a mesma placa e motorista informados no CTRC. Deseja Continuar? ",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
    // The query looks for the vehicle with a null RNTRC, so finding a row is what causes the
    // refusal.
    if (!Vazio(D, "CODIGO_VEICULO") && Parametros().UTILIZA_CTE == 1 &&
        Existe({"SELECT 1 FROM TALVO_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = :CODIGO AND RNTRC IS NULL"},
               {{"CODIGO", D.FieldByName("CODIGO_VEICULO").AsVariant()}}))
        Recusa("É necessário cadastrar Registro Nacional de Transportadores(RNTRC) no cadastro de Bens!", "CODIGO_VEICULO",
               MsgDlgType::Error);
    // True only if the company's sales parameters name a category for outgoing freight and that
    // category has REGISTRO_70 = 1. The inner join makes a missing category count as false.
    const bool registro70 = Existe({"SELECT 1 FROM TALVO_VEN.PARAMETROS P",
                                    "  JOIN TALVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.CATEGORIA_FRETE_SAIDA",
                                    " WHERE P.CODIGO_EMPRESA = :EMPRESA AND C.REGISTRO_70 = 1"},
                                   {{"EMPRESA", Variant(Empresa())}});
    // One missing field of the carried note is enough to raise the question. It is a warning, not
    // a rule: yes saves the bill with the gaps, anything else aborts.
    if (registro70 &&
        (Vazio(D, "SERIE_NF_TRANSPORTADA") || Vazio(D, "EMISSAO_NF_TRANSPORTADA") || Vazio(D, "TOTAL_NF_TRANSPORTADA") ||
         Vazio(D, "MODELO_NF_TRANSPORTADA")) &&
        MessageDlg("A Categoria de pedido dos parâmetros de venda referente a saídas de fretes está parametrizada para "
                   "gerar o arquivo 70 do Sintegra,e está faltando informar alguns campos referente a nota fiscal "
                   "transportada, essas informações são necessárias para geração do Sintegra. Deseja Continuar? ",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
}
