/*
 * Checks and completes an invoice item before it is posted. The before-post handler reads the
 * entry category once, then runs the item rules in a fixed order over the row, the header and the
 * item window. BeforePostItemEntrada sits in the middle: it derives quantities, asset ids and tax
 * fields that later rules read, and applies the ST rules where the category has no ST
 * reimbursement. Asset records are written last, after the rules have passed. A refusal leaves by
 * exception, and ImportacaoMultiCTeEmCurso decides for many of them whether a message is shown
 * first.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/text/Money.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio.h"
#include "purchasing/U_Dados_XML_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Invoices.h"
#include "purchasing/U_Nota_Entrada_Impostos.h"
#include "purchasing/U_Nota_Entrada_Novo.h"
#include "purchasing/invoice_tax.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Field;
using platform::db::Query;
using platform::text::FormatFloat;
using platform::text::Variant;

// While this is true, Recusa throws the import's exception instead of opening a dialog that nobody
// would answer. It is global, so it affects every item post made while it is set.
bool ImportacaoMultiCTeEmCurso = false;

namespace {

constexpr const char* kQuantidadeEstoque =
    "Quantidade de estoque deve ser maior que ZERO!\rVerifique a quantidade de compra ou o fator de "
    "conversão(Cadastro do Material) da unidade de medida informada!";
constexpr const char* kDiferidoMaior =
    "Atenção! O Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!";
constexpr const char* kDiferidoMenor =
    "Atenção! O Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor verifique!";
constexpr const char* kUfDesembaraco = "UF do desembaraço deve ser diferente de EX!";
constexpr const char* kCustoNegativo =
    "O Custo Médio Unitário não pode ficar negativo!  Por favor, verifique se o o valor de desconto do item não está "
    "maior que o Total de Produtos/Serviços!";
constexpr const char* kMaterialForaBoletim = "O Material deverá pertencer ao Boletim de Ocorrência selecionado! ";
constexpr const char* kCiapOriginal = "Por Favor Informe o Valor Original do CIAP!";
constexpr const char* kCiapMenorQueBase =
    "O Valor Original do CIAP tem que ser maior que o Valor Base do Ciap, pois a Quantidade de Parcelas é menor que "
    "48. Por Favor Verifique!";
constexpr const char* kObservacaoLivros =
    "Após marcar a opção \"Imprime na OBS. dos Livros\" é obrigatório preencher os campos referente ao ICMS da nota do "
    "fornecedor!";
constexpr const char* kCaixaSemQuebraPeso =
    "Não é permitido informar \"Quantidade Caixas / Peças\" igual a zero se o Motivo da Devolução informado neste "
    "Item do B.O. não estiver configurado como Quebra de Peso! ";
constexpr const char* kCaixaZero = "A quantidade de \"Quantidade Caixas / Peças\" deve ser maior que zero!";
constexpr const char* kIntermediador =
    "Campo Intermediador não informado.(Aba Importação / Intermediador) \rPor favor, verifique!";
constexpr const char* kNotaRemessa =
    "Operação não permitida! A Categoria Nota Entrada está configurada para Realizar apontamento de Retorno por Nota "
    "de Remessa, portanto, torna-se obrigatório o preenchimento da Nota Remessa!";
constexpr const char* kSituacaoInvalida = "Código Situação Tributária ICMS inválido!";
constexpr const char* kReducaoObrigatoria =
    "Atenção! Para CST de ICMS que utilize Redução da Base de Cálculo, é necessário informar a Aliquota de Redução.";
constexpr const char* kAliquotaInterna =
    "Atenção! Para Forma de Base Calculo Dupla é necessário Informar a Aliquota Interna referente ao Diferencial de "
    "Alíquota.";
constexpr const char* kInformeBaseST = "Informe Base Calculo ICMS ST ";
constexpr const char* kInformeAliquotaST = "Informe Aliquota ICMS ST ";
constexpr const char* kInformeValorST = "Informe Valor ICMS ST ";
constexpr const char* kFormatoObrigatorio =
    "Quando ICMS ST Sem Aproveitamento de Crédito e for informado o valor de ICMS ST, é Obrigatório Informar o "
    "Formato!";
constexpr const char* kRetidoApurado =
    "Quando ICMS ST Sem Aproveitamento de Crédito e Formato ICMS/ST Apurado no Momento da Entrada no Estabecimento, é "
    "Obrigatório Informar Base de Calculo, Aliquota e Valor!";
constexpr const char* kRetidoValor =
    "Quando ICMS ST Sem Aproveitamento de Crédito e for informado o Formato, é Obrigatório Informar o valor de ICMS "
    "ST!";
// Used for both sides of the distribution message, so the two amounts can be compared by eye.
constexpr const char* kFormatoMoeda = "##,###,###,##0.00";

// The entry category's columns the item rules read of their own; the window fields hold the rest.
struct CategoriaItem {
    // The zero defaults matter: a category that is not found behaves as one with these options
    // switched off.
    int Complemento = 0, TransferenciaICMS = 0, ObjetoCustoItem = 0, ControlePatrimonial = 0;
    std::string OperacaoPatrimonial;
};

// Read once per post and handed to RegrasItem. The operation is cut to its first letter, which is
// what ValoresCiap compares.
CategoriaItem LeCategoria(const Variant& Categoria)
{
    Query q(nullptr, "Q_CategoriaItem", "Data_Base");
    q.SQL().AddStrings(
        {"SELECT NVL(NOTA_COMPLEMENTO, 0) COMPLEMENTO, NVL(NOTA_TRANSFERENCIA_ICMS, 0) TRANSFERENCIA,",
         "       NVL(OBJETO_CUSTO_ITEM_NOTA_ENTRADA, 0) OBJETO, NVL(CONTROLE_PATRIMONIAL, 0) PATRIMONIAL,",
         "       SUBSTR(OPERACAO_CONTROLE_PATRIMONIAL, 1, 1) OPERACAO",
         "  FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"});
    q.ParamByName("CATEGORIA").SetValue(Categoria);
    q.Open();
    CategoriaItem c;
    // With no category row the defaults are returned, and no column is read from an empty result.
    if (q.IsEmpty())
        return c;
    const auto n = [&](const char* coluna) { return q.FieldByName(coluna).AsInteger(); };
    c.Complemento = n("COMPLEMENTO");
    c.TransferenciaICMS = n("TRANSFERENCIA");
    c.ObjetoCustoItem = n("OBJETO");
    c.ControlePatrimonial = n("PATRIMONIAL");
    c.OperacaoPatrimonial = q.FieldByName("OPERACAO").AsString();
    return c;
}

// Only a showing item window takes the focus.
void Foca(Control* Controle)
{
    if (Controle && Controle->ParentForm() && Controle->ParentForm()->Visible)
        U_TALVO::FocaControle(*Controle);
}

// A refusal of the post; an unattended import gets the import's exception instead of the message.
[[noreturn]] void Recusa(const std::string& Mensagem, MsgDlgType Tipo, Control* Foco = nullptr, bool Importacao = true)
{
    // The import test must come before the message box, or an unattended run would stop at a
    // dialog. Callers that pass Importacao as false skip it.
    if (Importacao && ImportacaoMultiCTeEmCurso)
        throw std::runtime_error(kMultiCTeInconsistente);
    MessageDlg(Mensagem, Tipo, mbOK);
    // Focus is set before Abort because nothing after Abort runs.
    Foca(Foco);
    platform::db::Abort();
}

// A refusal that shows its message even while an import runs.
[[noreturn]] void RecusaLocal(const std::string& Mensagem, MsgDlgType Tipo, Control* Foco = nullptr)
{
    Recusa(Mensagem, Tipo, Foco, false);
}

// Zero counts as missing here, so a required amount typed as 0 is refused just like a blank one.
bool Vazio(const Field& Campo)
{
    return Campo.IsNull() || Campo.AsFloat() == 0;
}

// Comparing whole cents avoids differences from binary fractions: 0.1 + 0.2 and 0.3 both give 30.
long long Centavos(double Valor)
{
    return platform::text::ToCents(Valor);
}

// The rules of one post: the row, the header, the item window and the category.
class RegrasItem {
public:
    // The object holds references only, and it dereferences the global item window. That window
    // must exist first, and the category must outlive the rules.
    RegrasItem(TF_Nota_Entrada_Detalhe_Novo& Nota, Dataset& Item, const CategoriaItem& Categoria)
        : nota_(Nota), item_(Item), janela_(*F_Nota_Entrada_Detalhe_Item_Novo), categoria_(Categoria)
    {
    }

    void QuantidadeEstoque()
    {
        // A positive quantity passes. Zero passes just when stock, purchase order and expense
        // contract are all 0, or when the category is for a complement or an ICMS transfer. With
        // Estoque at 1 and an ordinary category, a quantity of 0 is refused.
        if (Campo("QUANTIDADE_UND").AsFloat() > 0 ||
            (nota_.Estoque == 0 && nota_.obriga_ordem_compra == 0 && nota_.contrato_despesa == 0) ||
            categoria_.Complemento != 0 || categoria_.TransferenciaICMS != 0)
            return;
        Recusa(kQuantidadeEstoque, MsgDlgType::Error, janela_.DBEdit13);
    }

    void ImpostosBrasil()
    {
        // For an invoice with another country code the whole group is skipped, including the
        // deferral limits.
        if (Cabecalho("CODIGO_PAIS").AsFloat() != 55)
            return;
        const double cfop = Campo("CODIGO_NATUREZA_OPERACAO").AsFloat();
        // The multi CT-e import skips the CFOP check alone; the deferral and the other tax checks
        // below still run.
        if (!ImportacaoMultiCTeEmCurso && !U_Nota_Entrada_Impostos::ValidaCFOPEntrada(cfop))
            platform::db::Abort();
        Diferimento();
        namespace imp = U_Nota_Entrada_Impostos;
        // The checks are chained with &&, so the first one that fails stops the rest. Their order
        // therefore decides which problem the clerk meets first.
        const bool valido =
            imp::ValidaBaseCreditoPisCofinsCFOP(nota_.DBTextBaseCreditoItem, cfop,
                                                Campo("CODIGO_BASE_CREDITO").AsFloat()) &&
            imp::ValidaTipoCreditoPisCofinsCFOP(nota_.DBTextTipoCreditoItem, cfop,
                                                Campo("CODIGO_TIPO_CREDITO").AsFloat()) &&
            imp::ValidaSituacaoTributariaICMS(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), true, janela_.DBEdit4,
                                              nota_.NFE_transferenciaICMS, janela_.DBEdit44, nullptr,
                                              Cabecalho("SEQUENCIAL_CATEGORIA_ENTRADA").AsString(), 0) &&
            imp::ValidaSituacaoTributariaIPI(Campo("SITUACAO_TRIBUTARIA_IPI").AsString(), true, janela_.DBEdit5,
                                             janela_.DBEdit48, nullptr) &&
            imp::ValidaSituacaoTributariaPisCofins(Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), true,
                                                   janela_.DBEdit53, janela_.DBEdit56, janela_.DBEdit54,
                                                   janela_.DBEdit57, nullptr, nullptr) &&
            imp::ValidaCSTPisCofinsPessoaFisica(Campo("SITUACAO_TRIBUTARIA_PIS").AsString(),
                                                Cabecalho("CODIGO_FORNECEDOR").AsFloat());
        if (!valido)
            platform::db::Abort();
    }

    void UfDesembaraco()
    {
        if (Campo("UF_DESEMBARACO").AsString() == "EX")
            Recusa(kUfDesembaraco, MsgDlgType::Warning, janela_.DBEdit66);
    }

    void CustoESituacao()
    {
        // CustoNegativo reads VALOR_UNITARIO and is called after this step; keep that order.
        janela_.Valor_Unitario();
        janela_.verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(),
                                  Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                                  Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), {});
    }

    void Rateio()
    {
        // Verifica_RateioItem is called just for a category that distributes cost by item or a row
        // of direct application, so other items never see its messages. It shows its own message
        // where it has one, so a false result simply aborts.
        if ((categoria_.ObjetoCustoItem == 1 || Campo("APLICACAO_DIRETA").AsInteger() == 1) &&
            !nota_.Verifica_RateioItem())
            platform::db::Abort();
    }

    void CustoNegativo()
    {
        // A unit cost of exactly zero passes; only a negative one is refused.
        if (Campo("VALOR_UNITARIO").AsFloat() < 0)
            Recusa(kCustoNegativo, MsgDlgType::Warning);
    }

    void BoletimOcorrencia()
    {
        // Reset before the early return, so that the previous item's value cannot reach
        // QuantidadeCaixa, which reads it later in the same post.
        nota_.quebraPeso = 0;
        if (nota_.solicita_boletim_ocorrencia != 1)
            return;
        Query q(nullptr, "Q_QuebraPeso", "Data_Base");
        // Goes from the occurrence bulletin tied to this invoice, through its items, to the
        // product's material. The return reason of that item supplies the weight-loss flag.
        q.SQL().AddStrings({"SELECT NVL(M.QUEBRA_PESO, 0) QUEBRA_PESO",
                            "  FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B, TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I,",
                            "       TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA M, TALVO_VEN.PRODUTO P",
                            " WHERE I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV",
                            "   AND M.CODIGO_MOTIVO_DEVOLUCAO_VENDA = I.CODIGO_MOTIVO_DEVOLUCAO_VENDA",
                            "   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
                            "   AND B.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND P.CODIGO_MATERIAL = :MATERIAL"});
        q.ParamByName("NOTA").SetValue(Cabecalho("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
        q.ParamByName("MATERIAL").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
        q.Open();
        // No row means that the material is not in the bulletin of this invoice, so the item is
        // refused.
        if (q.IsEmpty())
            Recusa(kMaterialForaBoletim, MsgDlgType::Error);
        nota_.quebraPeso = q.FieldByName("QUEBRA_PESO").AsInteger();
    }

    void ValoresCiap()
    {
        // Without CIAP the original value is forced to 0, whatever the category, so an amount
        // typed earlier is not stored.
        if (Campo("GERAR_CIAP_BEM").AsInteger() != 1) {
            Campo("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(0);
            return;
        }
        if (categoria_.ControlePatrimonial != 1)
            return;
        const std::string& operacao = categoria_.OperacaoPatrimonial;
        // For operations A and R the original value is not asked for: it is copied from the base.
        // Only T needs a value of its own.
        if (operacao == "A" || operacao == "R") {
            Campo("VALOR_ORIGINAL_CIAP_BEM").SetValue(Campo("VALOR_BASE_CIAP_BEM").AsVariant());
            return;
        }
        if (operacao != "T")
            return;
        if (Vazio(Campo("VALOR_ORIGINAL_CIAP_BEM")))
            Recusa(kCiapOriginal, MsgDlgType::Error);
        // Below 48 instalments the original must exceed the base. With 36 instalments and a base
        // of 1000, an original of 1000 is refused and 1200 passes; with 48 instalments, 1000
        // passes too.
        if (Campo("NUMERO_PARCELA_CIAP_BEM").AsFloat() < 48 &&
            Campo("VALOR_BASE_CIAP_BEM").AsFloat() >= Campo("VALOR_ORIGINAL_CIAP_BEM").AsFloat()) {
            // Recusa is not used here because it does not return, and the field has to be zeroed
            // between the message and the abort.
            if (ImportacaoMultiCTeEmCurso)
                throw std::runtime_error(kMultiCTeInconsistente);
            MessageDlg(kCiapMenorQueBase, MsgDlgType::Error, mbOK);
            Campo("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(0);
            platform::db::Abort();
        }
    }

    void ObservacaoLivros()
    {
        if (Campo("IMPRIME_OBS_LIVROS").AsInteger() != 1)
            return;
        // Tests for blank text rather than with Vazio, so a rate or value typed as 0 counts as
        // filled in.
        for (const char* c : {"IMPRIME_OBS_CST_ICMS_NOTA", "IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO",
                              "IMPRIME_OBS_BASE_CALCULO_ICMS", "IMPRIME_OBS_VALOR_ICMS"})
            if (Campo(c).IsNull() || Campo(c).AsString().empty())
                RecusaLocal(kObservacaoLivros, MsgDlgType::Error);
    }

    void QuantidadeCaixa()
    {
        // Relies on quebraPeso as set by BoletimOcorrencia for this same item, so that rule has to
        // run first. A weight-loss reason lifts the need for a box quantity.
        if (nota_.quebraPeso != 0 || nota_.utilizaQuantidadeCaixa != 1 || Campo("QUANTIDADE_CAIXA").AsFloat() > 0)
            return;
        // When the auxiliary quantity is asked for, AbreItemPedidoBO gets its chance first, and a
        // false result lets the post go on. A true result falls through to the refusal.
        if (nota_.vInformarQtdeAuxMovEstoque == 1 && !nota_.AbreItemPedidoBO())
            return;
        // The wording depends on whether the category asks for a bulletin, since only then can the
        // return reason explain the refusal.
        RecusaLocal(nota_.solicita_boletim_ocorrencia == 1 ? kCaixaSemQuebraPeso : kCaixaZero, MsgDlgType::Error);
    }

    void Almoxarifado()
    {
        // The returned name serves as the answer: empty means the warehouse is not accepted for
        // this material and company, otherwise it is stored in the row.
        const std::string nome = nota_.ValidaAlmoxarifado(Campo("CODIGO_MATERIAL").AsFloat(),
                                                          Cabecalho("CODIGO_EMPRESA").AsFloat(),
                                                          Campo("CODIGO_ALMOXARIFADO").AsFloat());
        if (nome.empty())
            platform::db::Abort();
        Campo("NOME_ALMOXARIFADO").SetAsString(nome);
    }

    // The intermediary choices "por conta e ordem" and "por encomenda" are the second and third entries.
    void Intermediador()
    {
        const int tipo = Campo("IMPORT_TIPO_INTERMEDIADOR").AsInteger();
        if ((tipo == 2 || tipo == 3) && Campo("IMPORT_ID_ENTIDADE_INTER").IsNull())
            RecusaLocal(kIntermediador, MsgDlgType::Warning, janela_.DBIntermediador);
    }

    void NotaRemessa()
    {
        // A category without return by remittance invoice clears the link, so one left from
        // earlier is not stored.
        if (nota_.vRealizaApontamentoRetornoNotaRemessa != 1) {
            Campo("SEQUENCIAL_NOTA_SAIDA").Clear();
            return;
        }
        if (Vazio(Campo("SEQUENCIAL_NOTA_SAIDA")))
            RecusaLocal(kNotaRemessa, MsgDlgType::Error, janela_.edtNotaRemessa);
    }

    void OperacaoST()
    {
        // Null and 0 are treated as equal, so a field going from null to 0 does not count as
        // changed.
        const auto mudou = [&](const char* c) {
            const Field& f = Campo(c);
            const Variant antigo = f.OldValue();
            return (antigo.IsNull() ? 0 : antigo.AsFloat()) != (f.IsNull() ? 0 : f.AsFloat());
        };
        // The ST operation is derived again just when the CFOP changed and the operation did not.
        // If the clerk changed both in this edit, the typed operation is kept.
        if (!mudou("CODIGO_NATUREZA_OPERACAO") || mudou("OPERACAO_ST_DIEF"))
            return;
        // The two ST amounts are added, so 30 and 0 pass 30. SemCredito may already have set
        // VALOR_ICMS_ST to 0 by now, and the sum uses that adjusted value.
        Campo("OPERACAO_ST_DIEF")
            .SetValue(U_TALVO::OperacaoSTNatureza(
                "'DE','FE'", Campo("CODIGO_NATUREZA_OPERACAO").AsFloat(),
                Campo("VALOR_ICMS_ST").AsFloat() + Campo("VALOR_ICMS_ST_RETIDO").AsFloat()));
    }

    void SituacaoICMS()
    {
        if (Campo("CODIGO_SITUACAO_TRIBUTARIA").IsNull())
            return;
        // A blank code has already left above. A code without a record is refused, and one whose
        // reduction type is above 0 also needs a non-zero REDUCAO_ICMS.
        const auto situacao =
            U_TALVO::RetornaRegistro("TALVO_FIS.SITUACAO_TRIBUTARIA", "NVL(CODIGO_TIPO_REDUCAO, 0) REDUCAO",
                                     "CODIGO_SITUACAO_TRIBUTARIA", "", Campo("CODIGO_SITUACAO_TRIBUTARIA").AsVariant());
        if (!situacao)
            Recusa(kSituacaoInvalida, MsgDlgType::Error);
        if (situacao->ParamByName("REDUCAO").AsFloat() > 0 && Campo("REDUCAO_ICMS").AsFloat() == 0)
            Recusa(kReducaoObrigatoria, MsgDlgType::Error, janela_.DBEdit16);
    }

    void Difal()
    {
        // Applies to the calculation form D with a positive rate difference. The negated test
        // refuses zero and negative internal rates alike: a difference of 6 with an internal rate
        // of 0 is refused, with 18 it passes.
        if (Cabecalho("FORMA_CALCULO_DIFAL").AsString() == "D" && Campo("DIFERENCIAL_ALIQUOTA").AsFloat() > 0 &&
            !(Campo("ALIQUOTA_ICMS_INTERNO").AsFloat() > 0))
            Recusa(kAliquotaInterna, MsgDlgType::Error, janela_.DBEdit37);
    }

private:
    void Diferimento()
    {
        // Both ends are allowed: 0 and 100 pass, 100.5 gets the upper message and -1 the lower
        // one.
        const double diferido = Campo("ICMS_DIFERIDO").AsFloat();
        if (diferido <= 100 && diferido >= 0)
            return;
        // Tested before the message box, so that the unattended import does not wait on a dialog.
        if (ImportacaoMultiCTeEmCurso)
            throw std::runtime_error(kMultiCTeInconsistente);
        MessageBox(diferido > 100 ? kDiferidoMaior : kDiferidoMenor, "Atenção", MB_ICONERROR);
        platform::db::Abort();
    }

    // Campo reads and writes the item row being posted, while Cabecalho goes to the invoice
    // header. Several column names exist in both, so the choice between them matters.
    Field& Campo(const char* Nome) { return item_.FieldByName(Nome); }
    Field& Cabecalho(const char* Nome) { return nota_.MainTable->FieldByName(Nome); }

    TF_Nota_Entrada_Detalhe_Novo& nota_;
    Dataset& item_;
    TF_Nota_Entrada_Detalhe_Item_Novo& janela_;
    const CategoriaItem& categoria_;
};

// The ST checks of a category without ST reimbursement; each refusal shows the ICMS ST tab on its field.
class RegrasST {
public:
    RegrasST(Dataset& Item, TF_Nota_Entrada_Detalhe_Item_Novo& Janela) : item_(Item), janela_(Janela) {}

    void Aplica()
    {
        // The tax situation record decides the branch. A lookup that brings no value counts as not
        // being substitution and goes to SemCredito.
        const Variant substituicao = U_TALVO::RetornaCampo(
            "TALVO_FIS.SITUACAO_TRIBUTARIA", "SUBSTITUICAO_TRIBUTARIA", "CODIGO_SITUACAO_TRIBUTARIA", "",
            Variant(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString()));
        if (!substituicao.IsNull() && substituicao.AsFloat() == 1)
            ComCredito();
        else
            SemCredito();
    }

private:
    void ComCredito()
    {
        // Base, rate and value are all required and tested in this order, so the first one missing
        // is reported and focused.
        Exige("BASE_CALCULO_ICMS_ST", kInformeBaseST, janela_.DBEditBaseST);
        Exige("ALIQUOTA_ICMS_ST", kInformeAliquotaST, janela_.DBEditAliquotaST);
        Exige("VALOR_ICMS_ST", kInformeValorST, janela_.DBEditValorST);
        // The ST fields now hold the tax, so the retained format, base and rates are emptied to
        // keep the row from describing both cases.
        Campo("FORMATO_ICMS_ST_RETIDO").Clear();
        for (const char* c : {"BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO"})
            Campo(c).SetAsFloat(0);
    }

    void SemCredito()
    {
        // The mirror of ComCredito: without credit the ordinary ST base and rates are zeroed
        // before the retained fields are checked.
        for (const char* c : {"BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST"})
            Campo(c).SetAsFloat(0);
        const std::string formato = Campo("FORMATO_ICMS_ST_RETIDO").AsString();
        // Format 2 does not keep an ordinary ST value, and a null becomes 0. This must come before
        // the test below, which would otherwise refuse or pass on the old amount.
        if (formato == "2" || Campo("VALOR_ICMS_ST").IsNull())
            Campo("VALOR_ICMS_ST").SetAsFloat(0);
        const bool comFormato = formato == "1" || formato == "2";
        // An ST value of 50 with a blank format is refused here; with format 1 it goes on to the
        // last test.
        if (Campo("VALOR_ICMS_ST").AsFloat() > 0 && !comFormato)
            Recusa(kFormatoObrigatorio);
        // Format 2 needs the retained base and rate as well as the value. If the base or rate is
        // missing this message appears; if just the value is missing, the next one does.
        if (formato == "2" && (Vazio(Campo("BASE_CALCULO_ICMS_ST_RETIDO")) || Vazio(Campo("ALIQUOTA_ICMS_ST_RETIDO"))))
            Recusa(kRetidoApurado);
        if (comFormato && Vazio(Campo("VALOR_ICMS_ST_RETIDO")))
            Recusa(kRetidoValor);
    }

    // Works through Vazio, so a zero is refused just like a blank.
    void Exige(const char* Coluna, const char* Mensagem, Control* Foco)
    {
        if (Vazio(Campo(Coluna)))
            Recusa(Mensagem, Foco);
    }

    // Within this class the name hides the free Recusa. This one shows its message during an
    // import too, and does not throw the import's exception.
    [[noreturn]] void Recusa(const char* Mensagem, Control* Foco = nullptr)
    {
        MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
        // The tab is opened before the focus is set, because a control on a hidden page cannot
        // take it.
        janela_.PageControl4->SetActivePage(janela_.TabICMSST);
        Foca(Foco);
        platform::db::Abort();
    }

    Field& Campo(const char* Nome) { return item_.FieldByName(Nome); }

    Dataset& item_;
    TF_Nota_Entrada_Detalhe_Item_Novo& janela_;
};

}

void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaBeforePost(Dataset& Q)
{
    // Done before the early return, so rows that skip the rules still get the default C.
    if (Q.FieldByName("UTILIZACAO").AsString().empty())
        Q.FieldByName("UTILIZACAO").SetAsString("C");
    // MarcaItens sets vSelecao while it posts check marks, so marking rows does not run the rules.
    // A row without a material leaves here too.
    if (SoSelecao(Q) || vSelecao || Q.FieldByName("CODIGO_MATERIAL").IsNull())
        return;
    // The item window must point at this dataset before the rules run, since they use its controls
    // and methods.
    F_Nota_Entrada_Detalhe_Item_Novo->MainTable = &Q_Item_Entrada;
    const CategoriaItem categoria = LeCategoria(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    RegrasItem regras(*this, Q, categoria);
    regras.QuantidadeEstoque();
    regras.ImpostosBrasil();
    U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio::TPatrimonio& patrimonio = *F_Nota_Entrada_Detalhe_Item_Novo->Patrimonio;
    // No message is shown here on failure; the post is just stopped.
    if (!patrimonio.validaSomaParcelaCIAPBem())
        platform::db::Abort();
    regras.UfDesembaraco();
    regras.CustoESituacao();
    regras.Rateio();
    patrimonio.AtualizaAgregado(Q);
    U_Nota_Entrada_Detalhe_Novo::ValidaImportacaoItem(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant(),
                                                      *F_Nota_Entrada_Detalhe_Item_Novo);
    regras.CustoNegativo();
    // Its place in the middle matters. It may zero the CIAP base that ValoresCiap compares and the
    // ST value that OperacaoST adds, so both have to come later.
    BeforePostItemEntrada();
    // Must stay ahead of QuantidadeCaixa, which reads the weight-loss flag set here.
    regras.BoletimOcorrencia();
    regras.ValoresCiap();
    regras.ObservacaoLivros();
    regras.QuantidadeCaixa();
    regras.Almoxarifado();
    regras.Intermediador();
    regras.NotaRemessa();
    regras.OperacaoST();
    regras.SituacaoICMS();
    regras.Difal();
    // The assets are written once every rule passed.
    if (Q.State() == DatasetState::Edit)
        patrimonio.atualizaDadosBemPatrimonio();
    else if (!patrimonio.GerarBem())
        platform::db::Abort();
}

// The asset's brand and model ids from the codes typed; under asset control the asset code is open only while
// empty, and the asset category decides the depreciation.
void TF_Nota_Entrada_Detalhe_Novo::BemDoItem(Dataset& Q, U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio::TPatrimonio& Bem)
{
    // Returns a reference, so the same helper both reads the row and writes to it.
    const auto campo = [&](const char* nome) -> Field& { return Q.FieldByName(nome); };
    // The id is looked up again from the code on each post. A code that matches nothing gives a
    // null id, which replaces the old one.
    if (!campo("CODIGO_MARCA_BEM").IsNull())
        campo("ID_MARCA_BEM").SetValue(U_TALVO::PrimeiroValor(
            {"SELECT ID_MARCA_BEM FROM TALVO_FIS.MARCA_BEM WHERE CODIGO_MARCA_BEM = :CODIGO"},
            {{"CODIGO", campo("CODIGO_MARCA_BEM").AsVariant()}}));
    // The model is searched within the brand, so ID_MARCA_BEM has to be resolved first. The same
    // model code under another brand does not match.
    if (!campo("CODIGO_MODELO_BEM").IsNull())
        campo("ID_MODELO_BEM").SetValue(U_TALVO::PrimeiroValor(
            {"SELECT ID_MODELO_BEM FROM TALVO_FIS.MODELO_BEM WHERE CODIGO_MODELO_BEM = :CODIGO AND ID_MARCA_BEM = :MARCA"},
            {{"CODIGO", campo("CODIGO_MODELO_BEM").AsVariant()}, {"MARCA", campo("ID_MARCA_BEM").AsVariant()}}));
    // Everything below, including the zeroing of the CIAP base, applies under asset control only.
    if (Bem.controle_patrimonial != 1)
        return;
    // An asset code already present locks the edit and its button, and the colour shows the state
    // to the clerk.
    const bool semBem = campo("CODIGO_BEM").IsNull();
    Bem.DBEdit29->Enabled = semBem;
    Bem.DBEdit29->Color = semBem ? platform::ui::clWindow : platform::ui::clMenu;
    Bem.SpeedButton8->Enabled = semBem;
    if (!campo("ID_CATEGORIA_BEM").IsNull())
        campo("CALCULAR_DEPRECIACAO").SetValue(U_TALVO::RetornaCampo("TALVO_FIS.CATEGORIA", "CALCULAR_DEPRECIACAO",
                                                                     "ID_CATEGORIA", "", campo("ID_CATEGORIA_BEM").AsVariant()));
    // Runs before ValoresCiap, which sets the original value to 0 in the same case, so no CIAP
    // amounts remain on a row without CIAP.
    if (campo("GERAR_CIAP_BEM").AsInteger() == 0)
        campo("VALOR_BASE_CIAP_BEM").SetAsFloat(0);
}

// Fills in the row's derived fields halfway through the before-post rules. It can still refuse the
// post, through the lot total or the ST rules.
void TF_Nota_Entrada_Detalhe_Novo::BeforePostItemEntrada()
{
    Dataset& Q = Q_Item_Entrada;
    const auto campo = [&](const char* nome) -> Field& { return Q.FieldByName(nome); };
    // The database package converts the entered quantity to the stock unit. A result of 24 is
    // stored as 24; null, zero or a negative result falls back to QUANTIDADE_CONVERSAO.
    const Variant convertida = U_TALVO::PrimeiroValor(
        {"SELECT TALVO_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:MATERIAL, :QUANTIDADE, :UNIDADE) FROM DUAL"},
        {{"MATERIAL", campo("CODIGO_MATERIAL").AsVariant()},
         {"QUANTIDADE", campo("QUANTIDADE_UND").AsVariant()},
         {"UNIDADE", campo("UNIDADE_ENTRADA").AsVariant()}});
    if (!convertida.IsNull() && convertida.AsFloat() > 0)
        campo("QUANTIDADE").SetValue(convertida);
    else
        campo("QUANTIDADE").SetValue(campo("QUANTIDADE_CONVERSAO").AsVariant());
    TF_Nota_Entrada_Detalhe_Item_Novo& janela = *F_Nota_Entrada_Detalhe_Item_Novo;
    // The lot total is compared just when an existing row with expiry lots is edited, not for a
    // new row or while ClickAdiciona is set.
    if (campo("UTILIZA_LOTE_VALIDADE").AsString() == "S" && Q.State() == DatasetState::Edit && !janela.ClickAdiciona) {
        janela.Q_TotalLote.Close();
        janela.Q_TotalLote.ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
        janela.Q_TotalLote.Open();
        // The two quantities must match exactly: a lot total of 8 against an item quantity of 10
        // is a mismatch.
        if (janela.Q_TotalLote.FieldByName("QUANTIDADE").AsFloat() != campo("QUANTIDADE_UND").AsFloat()) {
            // The unattended import's handler notes the mismatch on the CT-e imported; the post goes on.
            if (ImportacaoMultiCTeEmCurso)
                platform::ui::App().HandleException(this, std::runtime_error(kMultiCTeInconsistente));
            else
                RecusaLocal(U_Nota_Entrada_Detalhe_Item_Novo::kLoteDivergente, MsgDlgType::Error);
        }
    }
    // Called before ValoresCiap so that the asset fields are settled when that rule reads them.
    BemDoItem(Q, *janela.Patrimonio);
    const Variant ressarcimento =
        U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "NVL(RESSARCIMENTO_ST, 0)",
                              "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                              MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    // A null or 0 setting applies the ST rules. With reimbursement on, they are skipped and the ST
    // fields stay as entered.
    if (ressarcimento.IsNull() || ressarcimento.AsFloat() == 0)
        RegrasST(Q, janela).Aplica();
    // COFINS takes its tax situation from PIS, so a different one typed for COFINS is overwritten
    // on each post that gets this far.
    campo("SITUACAO_TRIBUTARIA_COFINS").SetValue(campo("SITUACAO_TRIBUTARIA_PIS").AsVariant());
    campo("ALIQUOTA_PIS").SetValue(campo("ALIQUOTA_PERCENTUAL_PIS").AsVariant());
    campo("ALIQUOTA_COFINS").SetValue(campo("ALIQUOTA_PERCENTUAL_COFINS").AsVariant());
    // The COFINS base follows the PIS base just when no highlighted ICMS value is given; otherwise
    // it keeps its own.
    if (campo("VALOR_ICMS_DESTACADO_NFE").AsFloat() == 0)
        campo("BASE_CALCULO_COFINS").SetValue(campo("BASE_CALCULO_PIS").AsVariant());
}

// The distribution and the item's value are compared in cents; the messages show both formatted. The
// distribution is the item window's while it is open, else the item row's.
bool TF_Nota_Entrada_Detalhe_Novo::Verifica_RateioItem()
{
    Dataset& Q = Q_Item_Entrada;
    const auto valor = [&](const char* nome) { return Q.FieldByName(nome).AsFloat(); };
    Query& distribuicao = F_Nota_Entrada_Detalhe_Item_Novo->Q_Objeto_Custo_Empenho;
    const bool aberta = distribuicao.Active();
    // While the window's distribution is open its parameters give the key, otherwise the row's
    // columns do. All three key parts come from the same source, so the sum covers one
    // distribution.
    const auto chave = [&](const char* Parametro, const char* Coluna) {
        return aberta ? distribuicao.ParamByName(Parametro).Value() : Q.FieldByName(Coluna).AsVariant();
    };
    Query rateio(nullptr, "Q_RateioItem", "Data_Base");
    // A sum without grouping returns one row even when nothing matches, so no empty test is
    // needed, and TOTAL is then 0.
    rateio.SQL().AddStrings({"SELECT NVL(SUM(VALOR), 0) TOTAL, SUM(NVL(QUANTIDADE_OS_MANUTENCAO, 0)) QUANTIDADE_OS",
                             "  FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
                             " WHERE CODIGO_MATERIAL = :MATERIAL AND CODIGO_ALMOXARIFADO = :ALMOXARIFADO",
                             "   AND SEQUENCIAL_NOTA_ENTRADA = :NOTA"});
    rateio.ParamByName("MATERIAL").SetValue(chave("MATERIAL", "CODIGO_MATERIAL"));
    rateio.ParamByName("ALMOXARIFADO").SetValue(chave("ALMOXARIFADO", "CODIGO_ALMOXARIFADO"));
    rateio.ParamByName("NOTA").SetValue(chave("SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA"));
    rateio.Open();
    const double total = rateio.FieldByName("TOTAL").AsFloat();
    // Returns true after showing the message: a difference in value is a warning, and Rateio lets
    // the post go on.
    const auto divergente = [&](const std::string& Item) {
        MessageDlg("O total do rateio custo ( " + FormatFloat(kFormatoMoeda, total) + " ) não confere com o \r\n" +
                       "valor da nota ( " + Item + " ) !",
                   MsgDlgType::Warning, mbOK);
        return true;
    };
    // An item without merchandise value passes. It is reported just when the open window holds
    // distribution rows, as there is then nothing to distribute.
    if (valor("VALOR_MERCADORIA") == 0)
        return aberta && !distribuicao.IsEmpty() ? divergente(FormatFloat(kFormatoMoeda, 0)) : true;
    // The item's share of the invoice discount counts just when the header has a discount and its
    // products and services add up to more than zero.
    const bool descontaNota =
        MainTable->FieldByName("DESCONTOS").AsFloat() > 0 &&
        invoice_tax::SomaCentavos({MainTable->FieldByName("TOTAL_PRODUTOS").AsFloat(),
                                   MainTable->FieldByName("VALOR_SERVICO").AsFloat()}) > 0;
    // Total 100, invoice discount 5, freight 10, expenses 2 and retained ST 3 give 110. If the
    // item also has ordinary ST, the retained ST is left out and the result is 107.
    const double item = invoice_tax::SomaCentavos(
        {valor("VALOR_TOTAL"), descontaNota ? -valor("DESCONTO_NOTA") : 0, valor("VALOR_FRETE"),
         valor("DESPESAS_ACESSORIAS"), valor("VALOR_ICMS_ST") > 0 ? 0 : valor("VALOR_ICMS_ST_RETIDO")});
    // An item without its total has no value to agree with: it is always reported, its value left blank.
    const bool semTotal = valor("VALOR_TOTAL") == 0;
    // A zero total goes in without comparing, even if the distribution is zero too.
    if (semTotal || Centavos(item) != Centavos(total)) {
        // While the clerk is in the XML chooser the item is refused without a word; the import's own opening warns.
        if (F_Dados_XML_Novo && F_Dados_XML_Novo->Visible && !NotaAbertaPelaImportacao)
            return false;
        return divergente(semTotal ? std::string() : FormatFloat(kFormatoMoeda, item));
    }
    // Reached just when the values agree in cents. From here the service order quantity is
    // compared, and unlike the value it can refuse the item.
    const double quantidadeOs = rateio.FieldByName("QUANTIDADE_OS").AsFloat();
    const Variant exige = U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
                                                "NVL(EXIGE_OS_MNT_APLICACAO_DIRETA, 0)", "SEQUENCIAL_CATEGORIA_ENTRADA",
                                                "", MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    // Equal quantities pass, as does a category that does not demand service orders or an invoice
    // in situation F. Otherwise 10 units against 8 on service orders end in the message below.
    if (valor("QUANTIDADE_CONVERSAO") == quantidadeOs || exige.IsNull() || exige.AsFloat() != 1 ||
        MainTable->FieldByName("SITUACAO").AsString() == "F")
        return true;
    MessageDlg("A quantidade ( " + platform::text::FloatToStr(quantidadeOs) +
                   " ) da ordem de serviço na distribuição não confere com a \r\nquantidade do item ( " +
                   platform::text::FloatToStr(valor("QUANTIDADE_CONVERSAO")) + " ) ! Por Favor verifique!",
               MsgDlgType::Error, mbOK);
    // False makes Rateio abort the post, so this message is a refusal and not just a warning.
    return false;
}
