/*
 * Works out the ICMS relief (desoneração) of an invoice item and controls the boxes where it is
 * entered. Leaving the rate box compares the rate with the one saved on entry, reruns the item's
 * tax situation, and recalculates the relief if the rate changed. The calculation gathers item,
 * header, company and configuration data into one structure, lets invoice_tax decide, and then
 * writes, clears or leaves the item's value, reason and adjustment code. The small lookups feed
 * that structure and also help decide which boxes are open.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "core/U_TALVO.h"
#include "platform/text/Strings.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/invoice_tax.h"

#include <cmath>

using namespace platform::ui;
using platform::text::Trim;
using platform::text::Variant;

// Builds the relief controls on TabICMS, which must already exist. The checkbox that releases the
// value shares its click handler with the ICMS release box.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaDesoneracao()
{
    Edt_AliquotaDesoneracao =
        Edita(TabICMS, "Edt_AliquotaDesoneracao", "ALIQUOTA_DESONERACAO", "Alíq. Desoneração", 380, 4, 60);
    Edt_ValorDesoneracao = Edita(TabICMS, "Edt_ValorDesoneracao", "VALOR_DESONERACAO", "Valor Desoneração", 448, 4, 80);
    chkLiberadaValorDesoneracao = Marca(TabICMS, "chkLiberadaValorDesoneracao", "LIBERA_VALOR_DESONERACAO1", "", 530, 22);
    chkLiberadaValorDesoneracao->Width = 17;
    chkLiberadaValorDesoneracao->TabStop = false;
    chkLiberadaValorDesoneracao->Hint = "Alterar o valor da Desoneração";
    chkLiberadaValorDesoneracao->OnClick = [this](Component* s) { chkLiberadoICMSClick(s); };
    Edt_AliquotaDesoneracao->OnEnter = [this](Component* s) { Edt_AliquotaDesoneracaoEnter(s); };
    Edt_AliquotaDesoneracao->OnExit = [this](Component* s) { Edt_AliquotaDesoneracaoExit(s); };
}

// Saves the rate on entry; the exit handler needs it to tell a real change from merely passing
// through the box.
void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_AliquotaDesoneracaoEnter(Component*)
{
    aliq_Desoneracao_Old = Campo("ALIQUOTA_DESONERACAO").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_AliquotaDesoneracaoExit(Component*)
{
    if (!EmEdicao())
        return;
    aliq_Desoneracao_New = Campo("ALIQUOTA_DESONERACAO").AsFloat();
    const bool mudou = aliq_Desoneracao_New != aliq_Desoneracao_Old;
    // Runs before the checkbox is read below, so the update flag follows the state this call
    // leaves behind.
    if (mudou)
        CancelaLiberacao(chkLiberadaValorDesoneracao);
    Atualizacoes a;
    // A released value belongs to the user, so it is not marked for recalculation.
    a.atualiza_valor_desoneracao = !chkLiberadaValorDesoneracao->Checked();
    verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Campo("SITUACAO_TRIBUTARIA_IPI").AsString(),
                      Campo("SITUACAO_TRIBUTARIA_PIS").AsString(), a);
    // Comes after the situation check, as the calculation reads the V_ members describing the
    // item's taxation. An unchanged rate leaves the stored relief alone.
    if (mudou)
        CalculaDesoneracaoICMS();
}

// An empty category query counts as no report required, which also avoids reading a field without
// a row.
bool TF_Nota_Entrada_Detalhe_Item_Novo::BoletimOcorrencia() const
{
    return !Q_Categoria.IsEmpty() && Q_Categoria.FieldByName("SOLICITAR_BOLETIM_OCORRENCIA").AsInteger() == 1;
}

int TF_Nota_Entrada_Detalhe_Item_Novo::ExigeBeneficioFiscalICMS(const Variant& Empresa)
{
    const Variant exige = U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "NVL(EXIGE_BENEFICIO_FISCAL_ICMS,0)",
                                                "CODIGO_EMPRESA", "", Empresa);
    // NVL covers a company whose flag is empty; this check covers a lookup that returned nothing.
    // Both end up as 0, not required.
    return exige.IsNull() ? 0 : exige.AsInteger();
}

// MIN without grouping returns one row even when nothing matches, and its value is then null.
// Testing for null therefore answers whether a benefit is registered for the company and
// situation.
bool TF_Nota_Entrada_Detalhe_Item_Novo::ExisteBeneficioICMS(const std::string& Situacao, const Variant& Empresa)
{
    return !U_TALVO::PrimeiroValor({"SELECT MIN(ID_EMPRESA_BENEFICIO_ICMS) FROM TALVO_FIS.EMPRESA_BENEFICIO_ICMS",
                                    " WHERE CODIGO_EMPRESA = :EMPRESA AND CODIGO_SITUACAO_TRIBUTARIA = :SITUACAO"},
                                   {{"EMPRESA", Empresa}, {"SITUACAO", Variant(Situacao)}})
                .IsNull();
}

// The category's first code for the state by the row's key, so the same rows always give the same code.
std::string TF_Nota_Entrada_Detalhe_Item_Novo::RetornaCodigoAjusteDesoneracao(const std::string& Uf,
                                                                              const Variant& Categoria)
{
    const Variant codigo = U_TALVO::PrimeiroValor(
        {"SELECT CODIGO_AJUSTE FROM TALVO_MAT.CATEGORIA_AJUSTES_EFD",
         " WHERE UF = :UF AND FINALIDADE = 'ID' AND SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA",
         " ORDER BY ID_CATEGORIA_AJUSTES_EFD"},
        {{"UF", Variant(Uf)}, {"CATEGORIA", Categoria}});
    // Without a matching row the result is an empty string, not an error.
    return codigo.IsNull() ? std::string() : codigo.AsString();
}

// Recalculates the relief and applies one of three outcomes: store it, clear it, or leave the item
// as it is.
void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaDesoneracaoICMS()
{
    if (!EmEdicao())
        return;
    const auto& nota = *Cabecalho_.MainTable;
    const Variant empresa = nota.FieldByName("CODIGO_EMPRESA").AsVariant();
    const Variant metodo = U_TALVO::LeConfiguracao("CALCULO_FATURAMENTO");
    // A code already on the item wins; the category's code for the company's state is looked up
    // just when the item has none.
    std::string codigo = Trim(Campo("COD_AJUSTE_ICMS_DESONERADO").AsString());
    if (codigo.empty())
        codigo = RetornaCodigoAjusteDesoneracao(nota.FieldByName("UF_EMPRESA").AsString(),
                                                nota.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    invoice_tax::DadosDesoneracao d;
    d.Metodo = metodo.IsNull() ? std::string() : metodo.AsString();
    d.A = Campo("ALIQUOTA_DESONERACAO").AsFloat();
    d.B = Campo("BASE_CALCULO_ICMS").AsFloat();
    d.V = Campo("VALOR_MERCADORIA").AsFloat();
    d.R = Campo("REDUCAO_ICMS").AsFloat();
    d.TipoTributacao = V_CodigoTipoTributacao;
    d.ResolucaoSefaz = Campo("POSSUI_RESOLUCAO_ICMS_SEFAZ").AsInteger();
    d.Diferimento = V_Diferimento;
    d.TipoReducao = V_CodigoTipoReducao;
    d.ExigeBeneficio = ExigeBeneficioFiscalICMS(empresa);
    d.ExisteBeneficio = ExisteBeneficioICMS(V_CodigoSituacaoTributaria, empresa);
    d.Suframa = Trim(nota.FieldByName("SUFRAMA").AsString());
    // Dates are cut to the whole day so that the time of day cannot affect the comparison:
    // 45292.75 becomes 45292. An empty validity date is not converted and keeps the structure's
    // default.
    if (!nota.FieldByName("DATA_VALIDADE_SUFRAMA").IsNull())
        d.DataValidadeSuframa = std::floor(nota.FieldByName("DATA_VALIDADE_SUFRAMA").AsDateTime().Value());
    d.DataEntrada = std::floor(nota.FieldByName("DATA_ENTRADA").AsDateTime().Value());
    d.OrgaoPublico = nota.FieldByName("ORGAO_PUBLICO").AsInteger();
    const invoice_tax::ResultadoDesoneracao r = invoice_tax::CalculaDesoneracaoICMS(d);
    if (r.Acao == invoice_tax::AcaoDesoneracao::Grava) {
        Campo("VALOR_DESONERACAO").SetAsFloat(r.Valor);
        // Reason and code accompany a positive relief. A result of 0 stores the value alone and
        // leaves both as they were.
        if (r.Valor > 0) {
            Campo("MOTIVO_DESONERACAO_ICMS").SetAsInteger(r.Motivo);
            if (r.ComCodigo)
                Campo("COD_AJUSTE_ICMS_DESONERADO").SetAsString(codigo);
        }
    } else if (r.Acao == invoice_tax::AcaoDesoneracao::Limpa && Campo("VALOR_DESONERACAO").AsFloat() > 0) {
        // Clears the three fields together, so no reason or code remains for a relief that is
        // gone. This happens just when a positive value was stored.
        Campo("VALOR_DESONERACAO").SetAsFloat(0);
        Campo("MOTIVO_DESONERACAO_ICMS").Clear();
        Campo("COD_AJUSTE_ICMS_DESONERADO").Clear();
    }
}

// Opens or closes the given boxes. The rate and the release checkbox share one condition, while
// the value box follows the checkbox.
void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCamposDesoneracao(DBEdit* Aliquota, DBEdit* Valor,
                                                                   DBCheckBox* Liberacao, int RegimeEspecial)
{
    const bool boletim = Cabecalho_.solicita_boletim_ocorrencia == 1;
    const bool semMotivo = Trim(Campo("MOTIVO_DESONERACAO_ICMS").AsString()).empty();
    // A report invoice opens the rate for a reason or a company that demands the benefit; otherwise the regime does.
    const bool aliquota =
        (boletim && (!semMotivo ||
                     ExigeBeneficioFiscalICMS(Cabecalho_.MainTable->FieldByName("CODIGO_EMPRESA").AsVariant()) == 1)) ||
        RegimeEspecial == 1;
    const bool valor = Liberacao->Checked();
    Aliquota->Enabled = aliquota;
    Valor->Enabled = valor;
    Aliquota->Color = aliquota ? clWindow : clMenu;
    Valor->Color = valor ? clWindow : clMenu;
    Liberacao->Enabled = aliquota;
    // Outside a report invoice, with no reason and a regime of 0, the relief does not apply and
    // the three fields are zeroed. Any other regime value skips this, and outside edit mode the
    // record cannot be written. The fields are reached through the controls' data links, so they
    // match the boxes passed in.
    if (!boletim && semMotivo && RegimeEspecial == 0 && EmEdicao())
        for (platform::db::Field* f : {Valor->DataLink.Field(), Aliquota->DataLink.Field(), Liberacao->DataLink.Field()})
            f->SetAsFloat(0);
}
