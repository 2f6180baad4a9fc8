/*
 * Tax rules for the items of a purchase invoice, working directly on the edits and check boxes
 * passed in. The validators read a tax situation from the database, report problems in a message
 * box, and then open, close or zero the bound fields to suit the situation's type. A release check
 * box, which may be null, decides whether a calculated value can be typed over. The remaining
 * functions look up rates and work out the DIFAL: first the calculation method is chosen, then the
 * base, then the value, with the arithmetic left to the database.
 */
#include "purchasing/U_Nota_Entrada_Impostos.h"

#include "core/U_TALVO.h"
#include "platform/db/Field.h"
#include "platform/db/engine/Error.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/invoice_tax.h"

#include <memory>

using namespace platform::ui;
using platform::text::Trim;
using platform::text::Variant;

namespace U_Nota_Entrada_Impostos {

namespace {

// Gives "S" only when the start setting is filled in and the unified entry setting is above 0. For
// example, 1 with a blank start gives "N", and so does a filled start with a null setting. The &&
// operators bind tighter than the ?:, so the whole condition picks the letter.
// RetornaFormaCalculoDIFAL uses it to switch its parameter table on or off.
std::string ImpostoEntradaAutomatico()
{
    const Variant unificada = U_TALVO::LeConfiguracao("ATIVA_NOTA_ENTRADA_UNIFICADA");
    const Variant inicio = U_TALVO::LeConfiguracao("INICIO_IMPOSTO_ENTRADA_AUTO");
    const bool comInicio = !inicio.IsNull() && !Trim(inicio.AsString()).empty();
    return comInicio && !unificada.IsNull() && unificada.AsFloat() > 0 ? "S" : "N";
}

double Numero(const Variant& Valor)
{
    return Valor.IsNull() ? 0 : Valor.AsFloat();
}

// A failing look-up counts as no row: 0.
double NumeroOuZero(const std::vector<std::string>& Linhas,
                    const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    // Only database errors become 0; any other exception still reaches the caller.
    try {
        return Numero(U_TALVO::PrimeiroValor(Linhas, Parametros));
    } catch (const platform::db::engine::OracleError&) {
        return 0;
    }
}

constexpr TColor kAmareloLiberado = 0xAEFFFF;

void Habilitado(Control* Edit, bool Sim)
{
    Edit->Enabled = Sim;
    Edit->Color = Sim ? clWindow : clMenu;
}

// Changes colours only. Whether the field accepts typing is up to the caller, through ReadOnly.
void AparenciaLiberada(Control* Edit, bool Aberta)
{
    Edit->Color = Aberta ? kAmareloLiberado : clBtnFace;
    Edit->Font.Color = Aberta ? clBlack : clGray;
}

// Withdrawing permission also removes the tick, so a release given under an earlier situation does
// not survive. Granting permission leaves the tick as it was.
void CaixaLiberada(DBCheckBox* Caixa, bool Sim)
{
    Caixa->Enabled = Sim;
    if (!Sim)
        Caixa->SetChecked(false);
}

// Reads the bound field, not the text on screen. An unbound edit or a null field gives 0, so the
// "greater than zero" checks treat both as not filled in.
double ValorDe(DBEdit* Edit)
{
    auto* campo = Edit->DataLink.Field();
    return campo && !campo->IsNull() ? campo->AsFloat() : 0;
}

void Zera(std::initializer_list<DBEdit*> Edits)
{
    // Writes 0 into the dataset's fields, so the row itself changes and not just the display.
    // Edits without a field are skipped.
    for (auto* edit : Edits)
        if (auto* campo = edit->DataLink.Field())
            campo->SetAsFloat(0);
}

// The constant false lets a validator show the message and fail in a single return statement.
bool Erro(const std::string& Mensagem)
{
    MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
    return false;
}

// The release box of a value that is released only for taxed situations.
void LiberacaoPorTipo(DBEdit* Valor, DBCheckBox* Liberado, bool Tributado)
{
    if (!Liberado)
        return;
    // Has to run before Checked() is read, because it may clear the tick.
    CaixaLiberada(Liberado, Tributado);
    const bool aberto = Liberado->Checked() && Tributado;
    AparenciaLiberada(Valor, aberto);
    Valor->ReadOnly = !aberto;
}

// The defaults are what a caller sees when the code has no row, so Existe must be tested before
// the other members mean anything.
struct Situacao {
    bool Existe = false;
    std::string Operacao;
    int Tipo = 0;
    int AliquotaZero = 0;
    int Diferimento = 0;
};

// Every SQL passed here must return the same four columns and take :CODIGO. A table that lacks one
// of them supplies a constant under that alias, such as 0 DIFERIMENTO. The return inside the
// lambda leaves only the lambda, with Existe still false.
Situacao LeSituacao(const std::string& Sql, const std::string& Codigo)
{
    Situacao s;
    platform::db::WithQuery("Data_Base", [&](platform::db::Query& q) {
        q.SQL().Add(Sql);
        q.ParamByName("CODIGO").SetValue(Variant(Codigo));
        q.Open();
        if (q.IsEmpty())
            return;
        s.Existe = true;
        s.Operacao = q.FieldByName("OPERACAO").AsString();
        s.Tipo = q.FieldByName("CODIGO_TIPO_TRIBUTACAO").AsInteger();
        s.AliquotaZero = q.FieldByName("TRIBUTADO_ALIQUOTA_ZERO").AsInteger();
        s.Diferimento = q.FieldByName("DIFERIMENTO").AsInteger();
    });
    return s;
}

int RessarcimentoST(const std::string& Categoria)
{
    // Blank or non-numeric text becomes category 0, and a null look-up result becomes 0, which
    // ValidaSituacaoTributariaICMS takes as no reimbursement.
    const double categoria = platform::text::StrToFloatDef(Trim(Categoria), 0);
    return static_cast<int>(Numero(U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "RESSARCIMENTO_ST",
                                                         "SEQUENCIAL_CATEGORIA_ENTRADA", "", Variant(categoria))));
}

bool CreditoDoCfop(DBText* Descricao, const char* TabelaCredito, const char* TabelaCfop, const char* Coluna,
                   const char* Mensagem, double Cfop, double Codigo)
{
    // Table and column names cannot be bound as parameters, so they are joined into the text and
    // must remain constants, as in the two callers below; the CFOP and the code are bound. A row
    // comes back only when the CFOP's own table lists that credit code.
    const Variant descricao = U_TALVO::PrimeiroValor(
        {std::string("SELECT T.DESCRICAO FROM ") + TabelaCredito + " T, " + TabelaCfop + " C",
         std::string(" WHERE C.") + Coluna + " = T.CODIGO_CREDITO",
         "   AND C.CODIGO_NATUREZA_OPERACAO = :CFOP AND T.CODIGO_CREDITO = :CODIGO", " ORDER BY T.CODIGO_CREDITO"},
        {{"CFOP", Variant(Cfop)}, {"CODIGO", Variant(Codigo)}});
    auto* campo = Descricao->DataLink.Field();
    if (!descricao.IsNull()) {
        if (campo)
            campo->SetAsString(descricao.AsString());
        return true;
    }
    // Clears the description so that a refused code does not keep the text of the previous one.
    if (campo)
        campo->SetAsString("");
    // The "0" format prints the CFOP without decimals, for example 1102.
    return Erro(std::string(Mensagem) + platform::text::FormatFloat("0", Cfop) + "! ");
}

}

bool HabilitaCampoLiberado(DBEdit* Valor, DBCheckBox* Liberado)
{
    // Without a release box the field is left exactly as it is. Unlike the other release helpers,
    // this one applies no tax condition: the tick alone decides. The result is true in both cases.
    if (!Liberado)
        return true;
    Valor->ReadOnly = !Liberado->Checked();
    AparenciaLiberada(Valor, Liberado->Checked());
    return true;
}

bool HabilitaValorLiberadoPorBase(DBEdit* Base, DBEdit* Aliquota, DBEdit* Valor, DBCheckBox* Liberado)
{
    if (!Liberado)
        return true;
    // Both the base and the rate must be positive before the value can be released. With base 1000
    // and rate 0 the box is unticked and disabled, and the value turns grey and read-only. With
    // base 1000, rate 18 and a ticked box, the value is yellow and can be typed.
    const bool comBase = ValorDe(Base) > 0 && ValorDe(Aliquota) > 0;
    CaixaLiberada(Liberado, comBase);
    const bool aberto = Liberado->Checked() && comBase;
    AparenciaLiberada(Valor, aberto);
    Valor->ReadOnly = !aberto;
    return true;
}

bool ValidaSituacaoTributariaICMS(const std::string& CST, bool Valida, DBEdit* Aliquota, int Transferencia,
                                  DBEdit* Valor, DBCheckBox* Liberado, const std::string& Categoria,
                                  int RegimeEspecial)
{
    const int ressarcimento = RessarcimentoST(Categoria);
    // The ICMS query has no operation column to offer, so it returns NULL for it, and no
    // entry-operation check follows here as it does for IPI and PIS/Cofins.
    const Situacao s = LeSituacao("SELECT CODIGO_TIPO_TRIBUTACAO, DIFERIMENTO, NULL OPERACAO, 0 TRIBUTADO_ALIQUOTA_ZERO "
                                  "FROM TALVO_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO",
                                  CST);
    if (!s.Existe)
        return Erro("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!");
    // These two messages only inform: the method carries on and still returns true, since an
    // unknown code is its only false result. Categories with ST reimbursement skip the check, and
    // a deferred situation may have a zero value but not a zero rate.
    if (ressarcimento == 0 && Valida && s.Tipo == 1) {
        if (ValorDe(Aliquota) <= 0)
            Erro("A alíquota de ICMS deve ser maior que zero. Por favor verifique!");
        else if (ValorDe(Valor) <= 0 && s.Diferimento == 0)
            Erro("O valor de ICMS deve ser maior que zero. Por favor verifique!");
    }
    const bool flag = Transferencia == 1 || RegimeEspecial == 1;
    // Type 1 is never closed. For other types without the flag, Valida alone decides: true keeps
    // the rate open. With the flag set, Valida no longer counts and only "090" stays open. So type
    // 2 with Transferencia 1 closes for "040" and stays open for "090", whatever Valida says.
    const bool desabilita = s.Tipo != 1 && ((!Valida && !flag) || (flag && CST != "090"));
    Habilitado(Aliquota, !desabilita);
    // A closed rate must not leave old amounts in the row, so both the rate and the value are
    // zeroed.
    if (desabilita)
        Zera({Aliquota, Valor});
    if (Liberado) {
        // Release is possible for type 1, and also for "090" under a transfer or special regime,
        // the same exception that keeps the rate open above.
        const bool liberavel = s.Tipo == 1 || (flag && CST == "090");
        CaixaLiberada(Liberado, liberavel);
        AparenciaLiberada(Valor, Liberado->Checked() && liberavel);
    }
    return true;
}

bool ValidaSituacaoTributariaIPI(const std::string& CST, bool Valida, DBEdit* Aliquota, DBEdit* Valor,
                                 DBCheckBox* Liberado)
{
    const Situacao s = LeSituacao("SELECT OPERACAO, CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO, 0 DIFERIMENTO "
                                  "FROM TALVO_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_IPI = :CODIGO",
                                  CST);
    if (!s.Existe)
        return Erro("Código Situação Tributária de IPI não cadastrado. Por Favor verifique!");
    // Each failed check returns before any control is touched, so the edits keep the state of the
    // last accepted situation.
    if (s.Operacao != "E")
        return Erro("Código Situação Tributária de IPI informado não é de operações de entrada. Por Favor verifique!");
    // Rate and value are demanded only when the situation is taxed, is not zero-rated and the
    // caller asked for validation.
    if (s.Tipo == 1 && s.AliquotaZero == 0 && Valida) {
        if (ValorDe(Aliquota) <= 0)
            return Erro("A alíquota de IPI deve ser maior que zero. Por favor verifique!");
        if (ValorDe(Valor) <= 0)
            return Erro("O valor de IPI deve ser maior que zero. Por favor verifique!");
    }
    // Valida opens the rate for any type. With Valida false, type 1 opens it unless zero-rated,
    // while type 2 closes it and zeroes both the rate and the value.
    const bool habilita = (s.Tipo == 1 && s.AliquotaZero != 1) || Valida;
    Habilitado(Aliquota, habilita);
    if (!habilita)
        Zera({Aliquota, Valor});
    // The release of the value depends on the type alone, not on the zero-rate mark or on Valida.
    LiberacaoPorTipo(Valor, Liberado, s.Tipo == 1);
    return true;
}

bool ValidaSituacaoTributariaPisCofins(const std::string& CST, bool Valida, DBEdit* AliquotaPis, DBEdit* ValorPis,
                                       DBEdit* AliquotaCofins, DBEdit* ValorCofins, DBCheckBox* LiberadoPis,
                                       DBCheckBox* LiberadoCofins)
{
    const Situacao s = LeSituacao("SELECT OPERACAO, CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO, 0 DIFERIMENTO "
                                  "FROM TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                  "WHERE CODIGO_SITUACAO_PIS_COFINS = :CODIGO",
                                  CST);
    if (!s.Existe)
        return Erro("Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!");
    // The checks sit in a lambda called on the spot, so that their early returns end only this
    // part and the release boxes below are still updated after a failed check.
    const auto resultado = [&]() {
        if (s.Operacao != "E")
            return Erro("Código Situação Tributária de PIS/Cofins informado não é de operações de entrada. Por Favor "
                        "verifique!");
        if (s.Tipo == 1 && s.AliquotaZero == 0 && Valida) {
            // PIS and Cofins share one situation code, so either rate being missing fails the
            // pair.
            if (ValorDe(AliquotaPis) <= 0 || ValorDe(AliquotaCofins) <= 0)
                return Erro("A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!");
            if (ValorDe(ValorPis) <= 0 || ValorDe(ValorCofins) <= 0)
                return Erro("O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!");
        }
        // The list is kept in a named variable because its elements live only as long as it does;
        // the loops and Zera share it.
        const auto edits = {AliquotaPis, ValorPis, AliquotaCofins, ValorCofins};
        // Type 2 or a zero-rated situation closes all four edits and writes 0 to their fields.
        // Since this comes before the type test, a zero-rated type 1 is closed too.
        if (s.Tipo == 2 || s.AliquotaZero == 1) {
            for (auto* edit : edits)
                Habilitado(edit, false);
            Zera(edits);
            return true;
        }
        // Types other than 1, 2 and 3 are refused without a message, and their edits are left as
        // they were.
        if (s.Tipo != 1 && s.Tipo != 3)
            return false;
        for (auto* edit : edits)
            Habilitado(edit, true);
        return true;
    }();
    // Applied last because LiberacaoPorTipo replaces the value edits' colours and ReadOnly. Type 3
    // counts as taxed here, unlike in the IPI and ICMS checks.
    const bool tributado = s.Tipo == 1 || s.Tipo == 3;
    LiberacaoPorTipo(ValorPis, LiberadoPis, tributado);
    LiberacaoPorTipo(ValorCofins, LiberadoCofins, tributado);
    return resultado;
}

bool ValidaCFOPEntrada(double Cfop)
{
    // The NVL to a blank keeps two cases apart: null means the CFOP does not exist, while a CFOP
    // with no operation stored comes back as ' ' and gets the "not an entry" message instead.
    const Variant operacao = U_TALVO::PrimeiroValor(
        {"SELECT NVL(OPERACAO, ' ') FROM TALVO_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = :CFOP"},
        {{"CFOP", Variant(Cfop)}});
    if (operacao.IsNull())
        return Erro("É necessário informar um CFOP válido! Por favor verifique!");
    if (operacao.AsString() != "E")
        return Erro("O CFOP informado não é de Entrada! Por favor, verifique! ");
    return true;
}

bool ValidaTipoCreditoPisCofinsCFOP(DBText* Descricao, double Cfop, double Codigo)
{
    // The column named here must exist in the CFOP table, where it is matched against
    // CODIGO_CREDITO of the credit table.
    return CreditoDoCfop(Descricao, "TALVO_FIS.TIPO_CREDITO_PIS_COFINS", "TALVO_FIS.TIPO_CREDITO_CFOP",
                         "CODIGO_TIPO_CREDITO", "Tipo de Crédito não permitido para o CFOP ", Cfop, Codigo);
}

bool ValidaBaseCreditoPisCofinsCFOP(DBText* Descricao, double Cfop, double Codigo)
{
    return CreditoDoCfop(Descricao, "TALVO_FIS.BASE_CREDITO_PIS_COFINS", "TALVO_FIS.BASE_CREDITO_CFOP",
                         "CODIGO_BASE_CREDITO", "Base de Crédito não permitido para o CFOP ", Cfop, Codigo);
}

bool ValidaCSTPisCofinsPessoaFisica(const std::string& CST, double Fornecedor)
{
    bool permitida = true;
    platform::db::WithQuery("Data_Base", [&](platform::db::Query& q) {
        q.SQL().Add("SELECT E.TIPO_ENTIDADE, S.PERMITE_PESSOA_FISICA");
        q.SQL().Add("  FROM TALVO_VEN.ENTIDADE E, TALVO_MAT.FORNECEDOR F, TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S");
        q.SQL().Add(" WHERE F.ID_ENTIDADE = E.ID_ENTIDADE AND F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR");
        q.SQL().Add("   AND S.CODIGO_SITUACAO_PIS_COFINS = :CST");
        q.ParamByName("CODIGO_FORNECEDOR").SetValue(Variant(Fornecedor));
        q.ParamByName("CST").SetValue(Variant(CST));
        q.Open();
        // Only a found row can refuse: the supplier's entity must be of type "F" and the
        // situation's permission 0 or null. If the supplier, its entity or the CST is missing, the
        // join is empty and the situation passes.
        permitida = q.IsEmpty() || q.FieldByName("TIPO_ENTIDADE").AsString() != "F" ||
                    q.FieldByName("PERMITE_PESSOA_FISICA").AsInteger() != 0;
    });
    if (!permitida)
        MessageBox("Situação Tributária " + CST + " de Pis/Cofins não permitida para pessoa física!\r"
                   "Verifique o parâmetro \"Permite Lançamento para Pessoa Fisica\" no cadastro de Situação "
                   "Tributária de Pis/Cofins.",
                   "..:: Atenção ::..", MB_OK | MB_ICONWARNING);
    return permitida;
}

double BuscaAliquotaObservacaoImposto(int Imposto, const Variant& Cfop, const Variant& Empresa)
{
    // A rate set for the company sorts ahead of the general one with a null company, and only the
    // first row is used. If company 3 has 1.65 and the general row has 7.6, company 3 gets 1.65
    // and the other companies get 7.6. No row, or a database error, gives 0.
    return NumeroOuZero({"SELECT ALIQUOTA FROM TALVO_MAT.OBSERVACAO_IMPOSTO",
                         " WHERE SEQUENCIAL_NATUREZA_OPERACAO = :CFOP AND CODIGO_TIPO_IMPOSTO = :IMPOSTO",
                         "   AND (CODIGO_EMPRESA = :EMPRESA OR CODIGO_EMPRESA IS NULL)",
                         " ORDER BY NVL2(CODIGO_EMPRESA, 0, 1)"},
                        {{"CFOP", Cfop}, {"IMPOSTO", Variant(Imposto)}, {"EMPRESA", Empresa}});
}

double CreditoPresumidoPisCofins(const Variant& Material)
{
    // The fiscal classification of the product linked to the material is tried first, and the
    // material's own is used when that yields null. MAX reduces several products to one figure and
    // still returns a row when there are none. The stored percentage becomes a fraction, so 35
    // gives 0.35, and nothing found gives 0.
    return NumeroOuZero(
               {"SELECT NVL((SELECT MAX(CF.CREDITO_PRESUMIDO_PIS_COFINS) FROM TALVO_VEN.PRODUTO P",
                "              JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL",
                "             WHERE P.CODIGO_MATERIAL = :CODIGO_MATERIAL),",
                "           (SELECT MAX(CF.CREDITO_PRESUMIDO_PIS_COFINS) FROM TALVO_MAT.MATERIAL M",
                "              JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL",
                "             WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL)) CREDITO_PRESUMIDO",
                "  FROM DUAL"},
               {{"CODIGO_MATERIAL", Material}}) /
           100;
}

double BuscaAliquotaPisCofins(const platform::db::Dataset& QueryItem, int Imposto)
{
    const auto campo = [&](const char* nome) { return QueryItem.FieldByName(nome).AsVariant(); };
    // The first argument is a fraction and the second a rate as stored, so the two are not on the
    // same scale and must not be swapped.
    return invoice_tax::AliquotaCreditoPisCofins(
        CreditoPresumidoPisCofins(campo("CODIGO_MATERIAL")),
        BuscaAliquotaObservacaoImposto(Imposto, campo("CODIGO_NATUREZA_OPERACAO"), campo("CODIGO_EMPRESA")));
}

std::string RetornaFormaCalculoDIFAL(const ItemDifal& Item)
{
    // Three sources compete and the lowest second column wins: parameter rows score 0 to 7, the
    // material's classification 9, the supplier 10. More specific parameters score lower, so one
    // with nature and classification (2) beats one with nature only (4); equal scores go to the
    // smaller key. A 0 or null on either side matches anything. CFOP and tax situation filter rows
    // without changing the score. ROWNUM stays outside the sorted subquery because Oracle numbers
    // rows before sorting them.
    const std::vector<std::string> sql = {
        "SELECT FORMA FROM (",
        "SELECT P.DIFAL_FORMA_CALCULO FORMA,",
        "       CASE WHEN NVL(P.NATUREZA_ESTABELECIMENTO, 0) <> 0 AND NVL(P.ENQUADRAMENTO_ESTABELECIMENTO, 0) <> 0",
        "                 AND NVL(P.ID_CLASSIFICACAO_FISCAL, 0) <> 0 THEN 0",
        "            WHEN NVL(P.NATUREZA_ESTABELECIMENTO, 0) <> 0 AND NVL(P.ENQUADRAMENTO_ESTABELECIMENTO, 0) <> 0 THEN 1",
        "            WHEN NVL(P.NATUREZA_ESTABELECIMENTO, 0) <> 0 AND NVL(P.ID_CLASSIFICACAO_FISCAL, 0) <> 0 THEN 2",
        "            WHEN NVL(P.ENQUADRAMENTO_ESTABELECIMENTO, 0) <> 0 AND NVL(P.ID_CLASSIFICACAO_FISCAL, 0) <> 0 THEN 3",
        "            WHEN NVL(P.NATUREZA_ESTABELECIMENTO, 0) <> 0 THEN 4",
        "            WHEN NVL(P.ID_CLASSIFICACAO_FISCAL, 0) <> 0 THEN 5",
        "            WHEN NVL(P.ENQUADRAMENTO_ESTABELECIMENTO, 0) <> 0 THEN 6",
        "            ELSE 7 END PRIORIDADE,",
        "       P.ID_PARAMETRO_IMP_ENT_ICMS CHAVE",
        "  FROM TALVO_FIS.PARAMETRO_IMP_ENT_ICMS P",
        " WHERE :IMPOSTO_ENTRADA_AUTOMATICO = 'S'",
        "   AND P.UF_ORIGEM = :UF_ORIGEM AND P.UF_DESTINO = :UF_DESTINO",
        "   AND P.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA",
        "   AND (P.DATA_INICIAL IS NULL OR TRUNC(:DATA_ENTRADA) >= P.DATA_INICIAL)",
        "   AND (P.DATA_FINAL IS NULL OR TRUNC(:DATA_ENTRADA) <= P.DATA_FINAL)",
        "   AND (NVL(P.NATUREZA_ESTABELECIMENTO, 0) = 0 OR NVL(:NATUREZA_ESTABELECIMENTO, 0) = 0",
        "        OR P.NATUREZA_ESTABELECIMENTO = :NATUREZA_ESTABELECIMENTO)",
        "   AND (NVL(P.ENQUADRAMENTO_ESTABELECIMENTO, 0) = 0 OR NVL(:ENQUADRAMENTO, 0) = 0",
        "        OR P.ENQUADRAMENTO_ESTABELECIMENTO = :ENQUADRAMENTO)",
        "   AND (NVL(P.ID_CLASSIFICACAO_FISCAL, 0) = 0 OR NVL(:ID_CLASSIFICACAO_FISCAL, 0) = 0",
        "        OR P.ID_CLASSIFICACAO_FISCAL = :ID_CLASSIFICACAO_FISCAL)",
        "   AND (NVL(P.CODIGO_NATUREZA_OPERACAO, 0) = 0 OR NVL(:CODIGO_NATUREZA_OPERACAO, 0) = 0",
        "        OR P.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO)",
        "   AND (NVL(P.CODIGO_SITUACAO_TRIBUTARIA, '0') = '0' OR NVL(:CODIGO_SITUACAO_TRIBUTARIA, '0') = '0'",
        "        OR P.CODIGO_SITUACAO_TRIBUTARIA = :CODIGO_SITUACAO_TRIBUTARIA)",
        "UNION ALL",
        "SELECT CF.FORMA_CALCULO_DIFAL, 9, M.CODIGO_MATERIAL",
        "  FROM TALVO_MAT.MATERIAL M",
        "  JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL",
        " WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL AND CF.POSSUI_EXCECAO_REGRA_DIFAL = 1",
        "UNION ALL",
        "SELECT F.FORMA_CALCULO_DIFAL, 10, F.CODIGO_FORNECEDOR",
        "  FROM TALVO_MAT.FORNECEDOR F",
        " WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR",
        " ORDER BY 2, 3) WHERE ROWNUM = 1"};
    // "U" survives only when none of the three sources returns a row. This differs from the empty
    // string, which means the winning row has no method stored.
    std::string forma = "U";
    platform::db::WithQuery("Data_Base", [&](platform::db::Query& q) {
        for (const auto& linha : sql)
            q.SQL().Add(linha);
        // With "N" the parameter table yields nothing, leaving the material's classification and
        // the supplier to decide.
        q.ParamByName("IMPOSTO_ENTRADA_AUTOMATICO").SetValue(Variant(ImpostoEntradaAutomatico()));
        q.ParamByName("UF_ORIGEM").SetValue(Variant(Item.UfOrigem));
        q.ParamByName("UF_DESTINO").SetValue(Variant(Item.UfDestino));
        q.ParamByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetValue(Item.Categoria);
        // The SQL truncates this to the day, so an entry at any hour of the final date still falls
        // within the period.
        q.ParamByName("DATA_ENTRADA").SetValue(Item.DataEntrada);
        q.ParamByName("NATUREZA_ESTABELECIMENTO").SetValue(Item.Natureza);
        q.ParamByName("ENQUADRAMENTO").SetValue(Item.Enquadramento);
        q.ParamByName("ID_CLASSIFICACAO_FISCAL").SetValue(Item.ClassificacaoFiscal);
        q.ParamByName("CODIGO_NATUREZA_OPERACAO").SetValue(Item.Cfop);
        q.ParamByName("CODIGO_SITUACAO_TRIBUTARIA").SetValue(Variant(Item.SituacaoTributaria));
        q.ParamByName("CODIGO_MATERIAL").SetValue(Item.Material);
        q.ParamByName("CODIGO_FORNECEDOR").SetValue(Item.Fornecedor);
        q.Open();
        // The first source's method as stored: a source that holds none gives an empty method.
        if (!q.IsEmpty())
            forma = q.Fields()[0].IsNull() ? std::string() : q.Fields()[0].AsString();
    });
    return forma;
}

double CalculaDiferencialAliquota(const Variant& Aliquota, const Variant& AliquotaOrigem)
{
    // The difference has no sign and a null rate counts as 0: 18 against 12 gives 6, and so does
    // 12 against 18. Unlike the rate look-ups above, a database error is not turned into 0 here.
    return Numero(U_TALVO::PrimeiroValor(
        {"SELECT ABS(NVL(:aliquota, 0) - NVL(:aliquota_origem, 0)) diferencial FROM TALVO.DUAL"},
        {{"aliquota", Aliquota}, {"aliquota_origem", AliquotaOrigem}}));
}

double CalculaBaseDIFAL(const std::string& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                        double AliquotaInterna, int LiberaBase, double BaseDigitada)
{
    // The formula lives in the database package. The function's arguments go by position in the
    // SQL text, so their order there must follow the package, while the binds below are matched by
    // name. A null result becomes 0.
    return Numero(U_TALVO::PrimeiroValor(
        {"SELECT talvo_mat.pkg_item_entrada.calcula_base_dif_aliquota(:forma, :valor_mercadoria, :diferencial,",
         "       :aliquota_origem, :aliquota_interna, :libera_base, :base_digitada) base",
         "  FROM TALVO.DUAL"},
        {{"forma", Variant(Forma)},
         {"valor_mercadoria", Variant(ValorMercadoria)},
         {"diferencial", Variant(Diferencial)},
         {"aliquota_origem", Variant(AliquotaOrigem)},
         {"aliquota_interna", Variant(AliquotaInterna)},
         {"libera_base", Variant(LiberaBase)},
         {"base_digitada", Variant(BaseDigitada)}}));
}

double CalculaValorDIFAL(const std::string& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                         double AliquotaInterna, double Base)
{
    // This function takes the internal rate before the origin rate, the reverse of the base
    // function, so the argument list cannot be copied from one to the other.
    return Numero(U_TALVO::PrimeiroValor(
        {"SELECT talvo_mat.pkg_item_entrada.calcula_valor_dif_aliquota(:forma, :valor_mercadoria, :base,",
         "       :diferencial, :aliquota_interna, :aliquota_origem) valor",
         "  FROM TALVO.DUAL"},
        {{"forma", Variant(Forma)},
         {"valor_mercadoria", Variant(ValorMercadoria)},
         {"base", Variant(Base)},
         {"diferencial", Variant(Diferencial)},
         {"aliquota_interna", Variant(AliquotaInterna)},
         {"aliquota_origem", Variant(AliquotaOrigem)}}));
}

Difal CalculaDIFAL(const std::string& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                   double AliquotaInterna, int LiberaBase, double BaseDigitada)
{
    Difal d;
    // The base must be computed first because the value is derived from it. Any typed base and its
    // release flag go only into this step and reach the value through d.Base.
    d.Base = CalculaBaseDIFAL(Forma, ValorMercadoria, Diferencial, AliquotaOrigem, AliquotaInterna, LiberaBase,
                              BaseDigitada);
    d.Valor = CalculaValorDIFAL(Forma, ValorMercadoria, Diferencial, AliquotaOrigem, AliquotaInterna, d.Base);
    return d;
}

}
