#include "finance/U_ValidacaoHomologacaoBoleto.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "finance/U_Rel_DivergenciaHomologacao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace U_ValidacaoHomologacaoBoleto {

namespace {

enum Fonte { Laser, Financeiro, Parametros, Observacao, Posto, Agencia };

struct Item {
    Fonte fonte;
    const char* coluna;
    const char* legenda;
};

// The snapshot's items, version 1; the six agency items come from one text.
const Item kItens[] = {
    {Laser, "NUMERO_DOCUMENTO_BOLETO", "Número Documento"},
    {Laser, "IMPRESSAO_VENCIMENTO_FAT", "Impressão Vencimento"},
    {Laser, "COMPLEMENTO_CEDENTE", "Complemento Cedente"},
    {Laser, "VALOR_MINIMO_BOLETO", "Valor Mínimo Boleto"},
    {Laser, "NAO_EMITE_BOLETO_FATURAMENTO", "Não Imprimir/Enviar Boleto no Faturamento"},
    {Laser, "TAXA_ADICIONAL", "Taxa Adicional"},
    {Laser, "PERCENTUAL_MORA_DIARIA", "Mora Diária"},
    {Laser, "LOCAL_PAGAMENTO", "Local Pagamento"},
    {Laser, "CARTEIRA", "Carteira"},
    {Laser, "CARTEIRA_IMPRESSAO", "Carteira Boleto"},
    {Laser, "ESPECIE_BOLETO", "Espécie Boleto"},
    {Laser, "NOME_CEDENTE", "Nome Cedente"},
    {Laser, "IMPRIME_ENDERECO_CEDENTE", "Imprime Endereço Cedente"},
    {Laser, "ENDERECO_CEDENTE", "Endereço Cedente"},
    {Laser, "IMPRIME_SACADOR_AVALISTA", "Imprime Sacador Avalista"},
    {Laser, "USO_BANCO_COBRANCA", "Uso Banco"},
    {Laser, "IMPRIME_DIGITO_VERIFICADOR", "Imprime Dígito Verificador"},
    {Laser, "NOSSO_NUMERO_REGRA_PADRAO", "Seguir Regra Padrão para o Nosso Número"},
    {Laser, "ACEITE_COBRANCA", "Aceite"},
    {Laser, "CODIGO_CEDENTE_FORMATADO", "Código Cedente Formatado"},
    {Laser, "CODIGO_CEDENTE", "Código Cedente"},
    {Laser, "DIGITO_CEDENTE", "Dígito Cedente"},
    {Laser, "CODIGO_EMPRESA_BANCO", "Código Empresa Banco"},
    {Laser, "IDENTIFICACAO_EMPRESA_COBRANCA", "Identificação Empresa"},
    {Laser, "SEQ_CONTA_CORRENTE_DEFAULT", "Sequencial Conta Corrente Default"},
    {Laser, "CONTA_CORRENTE_DEFAULT", "Conta Corrente Default"},
    {Laser, "DIGITO_CONTA_CORRENTE_DEFAULT", "Dígito Conta Corrente Default"},
    {Laser, "TIPO_CONTA", "Tipo Conta"},
    {Laser, "MULTA", "Multa"},
    {Laser, "TIPO_IDENTIFICADOR_BOLETO", "Tipo Identificador Boleto"},
    {Laser, "COBRANCA_REGISTRADA", "Cobrança Registrada"},
    {Laser, "TIPO_COBRANCA_CARTEIRA", "Tipo Cobrança"},
    {Laser, "CIP", "CIP"},
    {Laser, "BOLETO_RESPONSABILIDADE", "Responsabilidade Boleto"},
    {Laser, "DIAS_PROTESTO", "Dias Protesto"},
    {Laser, "CODIGO_CONVENIO_PAGAMENTO", "Convênio Pagamento"},
    {Laser, "LINHA_DIGITAVEL_RECIB_PAGADOR", "Imprime Linha Digitável no Recibo do Pagador"},
    {Laser, "OPERACAO_DAYCOVAL", "Operação DAYCOVAL"},
    {Laser, "CODIGO_CEDENTE_DAYCOVAL", "Código Cedente DAYCOVAL"},
    {Laser, "DIGITO_CEDENTE_DAYCOVAL", "Dígito Cedente DAYCOVAL"},
    {Laser, "NOME_BENEFICIARIO", "Nome Beneficiário"},
    {Financeiro, "IMPRIME_COMPROVANTE_ENTREGA", "Imprime Comprovante Entrega"},
    {Observacao, "", "Observação"},
    {Posto, "", "Posto Agência"},
    {Laser, "SEQ_CONTA_CORRESPONDENTE", "Conta Correspondente"},
    {Laser, "BANCO_CORRESPONDENTE", "Banco Correspondente"},
    {Agencia, "", "Agencia Default"},
    {Agencia, "", "Dígito Agência Default"},
    {Agencia, "", "Agência Correspondente"},
    {Agencia, "", "Dígito Agência Correspondente"},
    {Agencia, "", "Conta Correspondente"},
    {Agencia, "", "Dígito Conta Correspondente"},
    {Parametros, "DESCONTO_ABATIMENTO_BOLETO", "Desconto Abatimento Boleto"},
    {Laser, "NOSSO_NUMERO_INI", "Início Faixa"},
    {Laser, "NOSSO_NUMERO_FIM", "Fim Faixa"},
    {Laser, "PREFIXO_BOLETO", "Prefixo/Código Convenio"},
    {Laser, "QUANTIDADE_RESTA_MSG", "Quantidade para Aviso"},
    {Laser, "FLAG_MENSAGEM", "Exibir Aviso de Término da Faixa"},
};

std::string Valor(const platform::db::Dataset& D, const char* Coluna)
{
    if (!D.Active())
        return {};
    const auto* campo = D.FindField(Coluna);
    return campo && !campo->IsNull() ? campo->AsString() : std::string();
}

std::string Junta(const std::vector<std::string>& Itens)
{
    std::string texto;
    for (std::size_t i = 0; i < Itens.size(); ++i)
        texto += (i ? "|" : "") + Itens[i];
    return texto;
}

THomologacaoBoleto LoadHomologacaoBoleto(double Conta, double Especie)
{
    THomologacaoBoleto r;
    Query q(nullptr, "Q_HomologacaoBoleto", "Data_Base");
    q.SQL().AddStrings({"SELECT NVL(ID_HOMOLOGACAO_BOLETO, 0) ID_HOMOLOGACAO_BOLETO, HOMOLOGADO, CHAVE_BOLETO,",
                        "       VERSAO_CHAVE_BOLETO",
                        "  FROM TALVO_FIN.HOMOLOGACAO_BOLETO",
                        " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA AND ID_ESPECIE_COBRANCA = :ESPECIE"});
    q.ParamByName("CONTA").SetAsFloat(Conta);
    q.ParamByName("ESPECIE").SetAsFloat(Especie);
    q.Open();
    r.sequencial_conta_corrente = Conta;
    r.Id_especie_cobranca = Especie;
    if (q.IsEmpty())
        return r;
    r.Existe = true;
    r.Id_homologacao_boleto = q.FieldByName("ID_HOMOLOGACAO_BOLETO").AsFloat();
    r.Homologado = q.FieldByName("HOMOLOGADO").AsVariant();
    r.Chave_boleto = Valor(q, "CHAVE_BOLETO");
    r.Versao_chave_boleto = Valor(q, "VERSAO_CHAVE_BOLETO");
    return r;
}

void DeleteHomologacaoDivergences(double Conta, double Especie)
{
    Query q(nullptr, "Q_ExcluiDivergencias", "Data_Base");
    q.SQL().AddStrings({"DELETE FROM TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO",
                        " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA AND ID_ESPECIE_COBRANCA = :ESPECIE"});
    q.ParamByName("CONTA").SetAsFloat(Conta);
    q.ParamByName("ESPECIE").SetAsFloat(Especie);
    q.ExecSQL();
}

void InsertHomologacaoDivergence(const THomologacaoBoleto& H, const Divergencia& D)
{
    Query q(nullptr, "Q_InsereDivergencia", "Data_Base");
    q.SQL().AddStrings({"INSERT INTO TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE,",
                        "       ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO)",
                        "VALUES (:CONTA, :ESPECIE, :TITULO, :CAMPO, :ANTIGO, :NOVO)"});
    q.ParamByName("CONTA").SetAsFloat(H.sequencial_conta_corrente);
    q.ParamByName("ESPECIE").SetAsFloat(H.Id_especie_cobranca);
    q.ParamByName("TITULO").SetAsFloat(H.Sequencial_titulo_receber);
    q.ParamByName("CAMPO").SetAsString(D.campo);
    q.ParamByName("ANTIGO").SetAsString(D.antigo);
    q.ParamByName("NOVO").SetAsString(D.novo);
    q.ExecSQL();
}

// The enciphered snapshot becomes the row's key, with a history row of the same moment.
void SaveHomologacaoKey(const THomologacaoBoleto& H, const std::string& Chave)
{
    Query q(nullptr, "Q_GravaChave", "Data_Base");
    q.SQL().AddStrings({"UPDATE TALVO_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = :CHAVE,",
                        "       HOMOLOGADO = NVL(HOMOLOGADO, 0), DATA_CHAVE_BOLETO = SYSDATE,",
                        "       USUARIO_CHAVE_BOLETO = USER, VERSAO_CHAVE_BOLETO = :VERSAO",
                        " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA AND ID_ESPECIE_COBRANCA = :ESPECIE"});
    q.ParamByName("CHAVE").SetAsString(Chave);
    q.ParamByName("VERSAO").SetAsInteger(
        static_cast<int>(platform::text::StrToFloatDef(H.Versao_chave_boleto, 1)));
    q.ParamByName("CONTA").SetAsFloat(H.sequencial_conta_corrente);
    q.ParamByName("ESPECIE").SetAsFloat(H.Id_especie_cobranca);
    q.ExecSQL();
    Query h(nullptr, "Q_HistoricoHomologacao", "Data_Base");
    h.SQL().AddStrings({"INSERT INTO TALVO_FIN.HISTORICO_HOMOLOGACAO (ID_HISTORICO_HOMOLOGACAO, SEQUENCIAL_CONTA_CORRENTE,",
                        "       ID_ESPECIE_COBRANCA, TIPO, SEQUENCIAL_TITULO_RECEBER, USUARIO, DATA)",
                        "VALUES (TALVO_FIN.SQ_HISTORICO_HOMOLOGACAO.NEXTVAL, :CONTA, :ESPECIE, 'B', :TITULO, USER, SYSDATE)"});
    h.ParamByName("CONTA").SetAsFloat(H.sequencial_conta_corrente);
    h.ParamByName("ESPECIE").SetAsFloat(H.Id_especie_cobranca);
    h.ParamByName("TITULO").SetAsFloat(H.Sequencial_titulo_receber);
    h.ExecSQL();
}

bool EmHomologacao(const Variant& Homologado)
{
    return Homologado.IsNull() || platform::text::Trim(Homologado.AsString()).empty() ||
           platform::text::StrToFloatDef(Homologado.AsString(), -1) == 0;
}

}

const std::vector<std::string>& CamposHomologacao()
{
    static const std::vector<std::string> campos = [] {
        std::vector<std::string> c;
        for (const Item& i : kItens)
            c.push_back(i.legenda);
        return c;
    }();
    return campos;
}

std::vector<std::string> LoadBoletoConfigFields(TF_eDocImpressaoBoleto& Form)
{
    std::vector<std::string> agencia = platform::text::Split(Form.V_DadosAgenciaBoleto, "|");
    agencia.resize(6);
    std::vector<std::string> itens;
    std::size_t a = 0;
    for (const Item& i : kItens) {
        switch (i.fonte) {
        case Laser: itens.push_back(Valor(Form.Q_Impressao_Boleto_Laser, i.coluna)); break;
        case Financeiro: itens.push_back(Valor(Form.Q_ParametrosFinanceiro, i.coluna)); break;
        case Parametros: itens.push_back(Valor(Form.Q_Parametros, i.coluna)); break;
        case Observacao: itens.push_back(Form.V_ObservacaoBoleto); break;
        case Posto: itens.push_back(Form.V_PostoAgencia); break;
        case Agencia: itens.push_back(agencia[a++]); break;
        }
    }
    return itens;
}

std::vector<Divergencia> CompareBoletoConfigFields(const std::vector<std::string>& Armazenados,
                                                   const std::vector<std::string>& Atuais)
{
    if (Armazenados.size() != Atuais.size())
        return {{kQuantidade, std::to_string(static_cast<long>(Armazenados.size()) - 1),
                 std::to_string(static_cast<long>(Atuais.size()) - 1)}};
    std::vector<Divergencia> d;
    for (std::size_t i = 0; i < Atuais.size() && i < CamposHomologacao().size(); ++i)
        if (Armazenados[i] != Atuais[i])
            d.push_back({CamposHomologacao()[i], Armazenados[i], Atuais[i]});
    return d;
}

std::pair<double, double> ContaEspecieDoBoleto(TF_eDocImpressaoBoleto& Form)
{
    Query& L = Form.Q_Impressao_Boleto_Laser;
    return {L.FieldByName("SEQ_CONTA_CORRESPONDENTE").IsNull() ? L.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsFloat()
                                                               : L.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsFloat(),
            L.FieldByName("ID_ESPECIE_COBRANCA").AsFloat()};
}

namespace {

// The stored snapshot of a homologated row against the current items: each changed item is a divergence.
bool CompareHomologacaoConfig(const THomologacaoBoleto& H, const std::vector<std::string>& Atuais)
{
    // a homologated row without its snapshot holds no item to compare: its count differs
    const auto armazenados =
        platform::text::Split(H.Chave_boleto.empty() ? "" : U_TALVO::CriptografaTexto("D", H.Chave_boleto, ""), "|");
    const auto divergencias = CompareBoletoConfigFields(armazenados, Atuais);
    for (const auto& d : divergencias)
        InsertHomologacaoDivergence(H, d);
    if (!divergencias.empty() && divergencias.front().campo == kQuantidade)
        MessageBox("Houve Alteração na quantidade de registro que compõem a chave de homologação!", ".:: Erro ::.",
                   MB_OK | MB_ICONWARNING);
    return !divergencias.empty();
}

}

bool CheckBoletoHomologacao(TF_eDocImpressaoBoleto& Form)
{
    Query& L = Form.Q_Impressao_Boleto_Laser;
    if (!L.Active() || L.IsEmpty() || L.Eof())
        return false;
    const auto [conta, especie] = ContaEspecieDoBoleto(Form);
    DeleteHomologacaoDivergences(conta, especie);
    THomologacaoBoleto h = LoadHomologacaoBoleto(conta, especie);
    if (!h.Existe)
        return false;
    h.Sequencial_titulo_receber = L.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
    if (platform::text::Trim(h.Versao_chave_boleto).empty() || h.Versao_chave_boleto == "0")
        h.Versao_chave_boleto = "1";
    // Only the snapshot of version 1 has a layout: another version records an empty one and compares nothing.
    const bool versao1 = h.Versao_chave_boleto == "1";
    const std::vector<std::string> atuais = versao1 ? LoadBoletoConfigFields(Form) : std::vector<std::string>{};
    const std::string texto = Junta(atuais);
    const std::string chave = texto.empty() ? texto : U_TALVO::CriptografaTexto("E", texto, "");
    if (!EmHomologacao(h.Homologado))
        return versao1 && CompareHomologacaoConfig(h, atuais);
    SaveHomologacaoKey(h, chave);
    MessageBox("ATENÇÃO! Conta Corrente em Homologação!", ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
    return false;
}

bool HasHomologacaoDivergences(double SequencialContaCorrente, double IdEspecieCobranca)
{
    return U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO",
                                   " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA AND ID_ESPECIE_COBRANCA = :ESPECIE"},
                                  {{"CONTA", Variant(SequencialContaCorrente)}, {"ESPECIE", Variant(IdEspecieCobranca)}})
               .AsFloat() > 0;
}

}

namespace {

// The generation form's check: a divergence keeps the slip from being generated.
const bool kInstalado = [] {
    U_EdocImpressaoBoleto::VerificaHomologacao = [](TF_eDocImpressaoBoleto& Form) {
        return U_ValidacaoHomologacaoBoleto::CheckBoletoHomologacao(Form);
    };
    U_EdocImpressaoBoleto::MostraDivergenciasHomologacao = [](TF_eDocImpressaoBoleto& Form) {
        const Owned<TF_Rel_DivergenciaHomologacao> relatorio(Create<TF_Rel_DivergenciaHomologacao>(&Form));
        const auto [conta, especie] = U_ValidacaoHomologacaoBoleto::ContaEspecieDoBoleto(Form);
        relatorio->Pr_ImprimeDivergenciaHomologacao(conta, especie);
    };
    return true;
}();

}
