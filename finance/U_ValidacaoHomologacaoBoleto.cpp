/*
 * Compares the slip settings of the generation form with the snapshot stored for an account and
 * collection species, and records what changed. The check loads the row into the shared
 * HomologacaoBoleto and joins the current settings into one text, then either stores that text
 * enciphered as the new key or compares it with the stored one item by item. The helpers that
 * write rows take account, species and title from the shared row, so it must be filled before they
 * run. Divergences go to a database table, which outlasts the cleared state and decides whether
 * there is something to report.
 */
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

// One position of the snapshot. Values are matched by position alone, so moving, adding or
// removing a row of the table below changes what the keys already stored under version 1 are
// compared with.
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

// The row of the check that runs.
THomologacaoBoleto HomologacaoBoleto;

// A closed dataset, a missing column and a null all give an empty string, so the snapshot keeps
// its length and a null equals an empty value in the comparison.
std::string Valor(const platform::db::Dataset& D, const char* Coluna)
{
    if (!D.Active())
        return {};
    const auto* campo = D.FindField(Coluna);
    return campo && !campo->IsNull() ? campo->AsString() : std::string();
}

// Empty items keep their separators: "A", "" and "C" become A||C, so a later split finds each
// value at its old position.
std::string Junta(const std::vector<std::string>& Itens)
{
    std::string texto;
    for (std::size_t i = 0; i < Itens.size(); ++i)
        texto += (i ? "|" : "") + Itens[i];
    return texto;
}

void ClearHomologacaoState() { HomologacaoBoleto = THomologacaoBoleto{}; }

// Fills the shared row for one account and species. When the query finds nothing the fields stay
// untouched, so the caller clears them first and reads an identifier of 0 as no row.
void LoadHomologacaoBoleto(double Conta, double Especie)
{
    Query q(nullptr, "Q_HomologacaoBoleto", "Data_Base");
    q.SQL().AddStrings({"SELECT NVL(ID_HOMOLOGACAO_BOLETO, 0) ID_HOMOLOGACAO_BOLETO, HOMOLOGADO, CHAVE_BOLETO,",
                        "       DATA_CHAVE_BOLETO, USUARIO_CHAVE_BOLETO, VERSAO_CHAVE_BOLETO",
                        "  FROM TALVO_FIN.HOMOLOGACAO_BOLETO",
                        " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA AND ID_ESPECIE_COBRANCA = :ESPECIE"});
    q.ParamByName("CONTA").SetAsFloat(Conta);
    q.ParamByName("ESPECIE").SetAsFloat(Especie);
    q.Open();
    if (q.IsEmpty())
        return;
    THomologacaoBoleto& H = HomologacaoBoleto;
    H.Id_homologacao_boleto = q.FieldByName("ID_HOMOLOGACAO_BOLETO").AsFloat();
    H.Homologado = q.FieldByName("HOMOLOGADO").AsVariant();
    H.Chave_boleto = Valor(q, "CHAVE_BOLETO");
    H.Data_chave_boleto = Valor(q, "DATA_CHAVE_BOLETO");
    H.Usuario_chave_boleto = Valor(q, "USUARIO_CHAVE_BOLETO");
    H.Versao_chave_boleto = Valor(q, "VERSAO_CHAVE_BOLETO");
    H.sequencial_conta_corrente = Conta;
    H.Id_especie_cobranca = Especie;
}

void DeleteHomologacaoDivergences()
{
    Query q(nullptr, "Q_ExcluiDivergencias", "Data_Base");
    q.SQL().Add("DELETE FROM TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO");
    q.ExecSQL();
}

// Only the three texts come from the caller; account, species and title are read from the shared
// row, which must be loaded and have its title set before this runs.
void InsertHomologacaoDivergence(const std::string& Campo, const std::string& Antigo, const std::string& Novo)
{
    const THomologacaoBoleto& H = HomologacaoBoleto;
    Query q(nullptr, "Q_InsereDivergencia", "Data_Base");
    q.SQL().AddStrings({"INSERT INTO TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE,",
                        "       ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO)",
                        "VALUES (:CONTA, :ESPECIE, :TITULO, :CAMPO, :ANTIGO, :NOVO)"});
    q.ParamByName("CONTA").SetAsFloat(H.sequencial_conta_corrente);
    q.ParamByName("ESPECIE").SetAsFloat(H.Id_especie_cobranca);
    q.ParamByName("TITULO").SetAsFloat(H.Sequencial_titulo_receber);
    q.ParamByName("CAMPO").SetAsString(Campo);
    q.ParamByName("ANTIGO").SetAsString(Antigo);
    q.ParamByName("NOVO").SetAsString(Novo);
    q.ExecSQL();
}

// The enciphered snapshot becomes the row's key, with a history row of the same moment.
void SaveHomologacaoKey(const std::string& Chave)
{
    const THomologacaoBoleto& H = HomologacaoBoleto;
    Query q(nullptr, "Q_GravaChave", "Data_Base");
    // NVL turns a null HOMOLOGADO into 0, which EmHomologacao reads the same way, so storing a key
    // does not end the homologation. Date and user are the database's own.
    q.SQL().AddStrings({"UPDATE TALVO_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = :CHAVE,",
                        "       HOMOLOGADO = NVL(HOMOLOGADO, 0), DATA_CHAVE_BOLETO = SYSDATE,",
                        "       USUARIO_CHAVE_BOLETO = USER, VERSAO_CHAVE_BOLETO = :VERSAO",
                        " WHERE ID_HOMOLOGACAO_BOLETO = :ID"});
    q.ParamByName("CHAVE").SetAsString(Chave);
    q.ParamByName("VERSAO").SetAsInteger(platform::text::StrToIntDef(H.Versao_chave_boleto, 1));
    q.ParamByName("ID").SetAsFloat(H.Id_homologacao_boleto);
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

// The stored snapshot of a homologated row against the current one.
void CompareHomologacaoConfig(const std::string& Atual)
{
    const THomologacaoBoleto& H = HomologacaoBoleto;
    const std::string armazenado =
        H.Chave_boleto.empty() ? H.Chave_boleto : U_TALVO::CriptografaTexto("D", H.Chave_boleto, "");
    const auto armazenados = platform::text::Split(armazenado, "|");
    const auto atuais = platform::text::Split(Atual, "|");
    // Only the item order of version 1 is known here; under another version nothing is compared
    // and no divergence is written.
    if (H.Versao_chave_boleto == "1")
        CompareBoletoConfigFields(armazenados, atuais);
}

// Null, blank and 0 all mean that the account is still in homologation; another value, such as 1,
// means that its key is compared and no longer replaced.
bool EmHomologacao(const Variant& Homologado)
{
    const std::string valor = Homologado.IsNull() ? std::string() : platform::text::Trim(Homologado.AsString());
    return valor.empty() || valor == "0";
}

}

const std::vector<std::string>& CamposHomologacao()
{
    // Built once, on the first call, from the same table that orders the values, so caption i
    // belongs to value i.
    static const std::vector<std::string> campos = [] {
        std::vector<std::string> c;
        for (const Item& i : kItens)
            c.push_back(i.legenda);
        return c;
    }();
    return campos;
}

// Walks the item table and takes each value from its source, adding one entry per row even when
// the value is missing.
std::vector<std::string> LoadBoletoConfigFields(TF_eDocImpressaoBoleto& Form)
{
    std::vector<std::string> agencia = platform::text::Split(Form.V_DadosAgenciaBoleto, "|");
    // Gives one entry to each of the six agency rows of the table, which take them in turn: a text
    // of four parts gets two empty ones, and extra parts are dropped. A seventh agency row would
    // need a larger size here, or the index would pass the end.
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

void CompareBoletoConfigFields(const std::vector<std::string>& Armazenados, const std::vector<std::string>& Atuais)
{
    // With different lengths the positions no longer correspond, so one divergence about the count
    // replaces the item comparison. Both figures are one below the number of entries: 58 stored
    // and 57 current are recorded as 57 and 56.
    if (Armazenados.size() != Atuais.size()) {
        InsertHomologacaoDivergence(kQuantidade, std::to_string(static_cast<long>(Armazenados.size()) - 1),
                                    std::to_string(static_cast<long>(Atuais.size()) - 1));
        MessageBox("Houve Alteração na quantidade de registro que compõem a chave de homologação!", ".:: Erro ::.",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    // If only the second item differs, 10 stored and 12 current, one row is written: Impressão
    // Vencimento, 10, 12. The second bound keeps the index inside the caption list.
    for (std::size_t i = 0; i < Atuais.size() && i < CamposHomologacao().size(); ++i)
        if (Armazenados[i] != Atuais[i])
            InsertHomologacaoDivergence(CamposHomologacao()[i], Armazenados[i], Atuais[i]);
}

// A slip whose row is still in homologation gets the current snapshot as its new key and a
// warning; a finished one keeps its key and is compared with it. Without a row, no key or
// divergence is written.
void CheckBoletoHomologacao(TF_eDocImpressaoBoleto& Form)
{
    // The destructor clears the shared row on each way out, early returns and exceptions included,
    // so no data of this slip reaches the next check.
    struct Limpa {
        ~Limpa() { ClearHomologacaoState(); }
    } limpa;
    Query& L = Form.Q_Impressao_Boleto_Laser;
    if (!L.Active() || L.IsEmpty() || L.Eof())
        return;
    DeleteHomologacaoDivergences();
    ClearHomologacaoState();
    // The correspondent account has priority: with 7 there and 3 as default, the row of 7 is
    // loaded. The default serves only when the correspondent is null.
    LoadHomologacaoBoleto(L.FieldByName("SEQ_CONTA_CORRESPONDENTE").IsNull()
                              ? L.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsFloat()
                              : L.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsFloat(),
                          L.FieldByName("ID_ESPECIE_COBRANCA").AsFloat());
    THomologacaoBoleto& H = HomologacaoBoleto;
    if (H.Id_homologacao_boleto == 0)
        return;
    // The title comes from the slip, not from the loaded row, and must be set before a divergence
    // or history row is written.
    H.Sequencial_titulo_receber = L.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
    // A row without a version, or with 0, counts as version 1, so the snapshot is both built and
    // compared under that version.
    if (platform::text::Trim(H.Versao_chave_boleto).empty() || H.Versao_chave_boleto == "0")
        H.Versao_chave_boleto = "1";
    const std::string texto = H.Versao_chave_boleto == "1" ? Junta(LoadBoletoConfigFields(Form)) : std::string();
    const std::string chave = texto.empty() ? texto : U_TALVO::CriptografaTexto("E", texto, "");
    if (!EmHomologacao(H.Homologado)) {
        CompareHomologacaoConfig(texto);
        return;
    }
    SaveHomologacaoKey(chave);
    MessageBox("ATENÇÃO! Conta Corrente em Homologação!", ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
}

// Counts the table and not the shared row, which is already cleared when the check returns.
bool HasHomologacaoDivergences()
{
    return U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"}).AsFloat() > 0;
}

}

namespace {

// The generation form's check, and the report of what it found.
const bool kInstalado = [] {
    // The check runs before the count, so the answer includes the rows just written for this slip.
    // The surrounding lambda runs at static initialisation, and the constant exists only to
    // trigger it.
    U_EdocImpressaoBoleto::VerificaHomologacao = [](TF_eDocImpressaoBoleto& Form) {
        U_ValidacaoHomologacaoBoleto::CheckBoletoHomologacao(Form);
        return U_ValidacaoHomologacaoBoleto::HasHomologacaoDivergences();
    };
    U_EdocImpressaoBoleto::MostraDivergenciasHomologacao = [](TF_eDocImpressaoBoleto& Form) {
        const Owned<TF_Rel_DivergenciaHomologacao> relatorio(Create<TF_Rel_DivergenciaHomologacao>(&Form));
        relatorio->Pr_ImprimeDivergenciaHomologacao();
    };
    return true;
}();

}
