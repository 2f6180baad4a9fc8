/*
 * Turns receivable titles into bank payment slips: it selects them, builds each slip, stores it as
 * a PDF and prints, previews or mails the result. GerarBoleto is the main path; per title it
 * reuses a stored PDF or has GeraBoletoTitulo draw a number, fill gbBoleto, render and store the
 * file, and at the end it merges the collected files for one print. The current row of
 * Q_Impressao_Boleto_Laser is the shared cursor, so that query must be open and positioned before
 * the per-title methods run. NossoNumeroDoTitulo must come before PreencheBoleto, which uses up
 * the number and the agency row it leaves. Titles whose account uses CobreBemX leave this path for
 * TCobreBemX. The free functions at the top hold the text and code rules and touch no form state.
 */
#include "finance/U_EdocImpressaoBoleto.h"

#include "core/U_Notify.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "core/U_TALVO_Utilitarios.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "finance/gbBoleto5.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Error.h"
#include "platform/db/engine/Format.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace platform::ui;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;

namespace U_EdocImpressaoBoleto {

// The methods here test the hook before calling it and fall back to a default-made state, so the
// form also works when no console is installed.
constinit platform::component::Hook<EstadoConsoleEDoc()> ConsoleEDoc;
// Tested before use. Without it GerarNotificacaoEnvioBoleto reports missing parameters by
// exception or dialog, and does not report missing addresses at all.
constinit platform::component::Hook<void(const std::string& Texto, TColor Cor)> ExibirLogEDoc;
// Called by ConfereFaixaNossoNumero right after a number is drawn. Its answer is not looked at
// there, so an implementation that wants to stop the run has to throw.
constinit platform::component::Hook<bool(const Variant& Banco, const Variant& Conta)> AcabouFaixaNN;
// True means the homologated configuration has changed and the title gets no slip. It is asked
// only when TelaTituloReceber is set, and receives the form with gbBoleto already filled.
constinit platform::component::Hook<bool(TF_eDocImpressaoBoleto& Form)> VerificaHomologacao;
// Called after the divergence message, and not when the run comes from the title screen, where
// GeraBoletoTitulo returns before reaching it.
constinit platform::component::Hook<void(TF_eDocImpressaoBoleto& Form)> MostraDivergenciasHomologacao;

// Joins "Tit", the title number and the digits of the moment down to the second: title 123 gives
// "Tit123", then day, month, year, hour, minute and second without separators, then ".pdf". The
// same title named twice within one second gets the same name.
std::string BuildBoletoPdfName(double SequencialTitulo, DateTime Momento)
{
    std::string digitos;
    // Slashes, colons and the blank drop out; a slash left in would split the file name into
    // folders.
    for (const char c : platform::text::FormatDateTime("dd/mm/yyyy hh:nn:ss", Momento))
        if (c >= '0' && c <= '9')
            digitos += c;
    // The title number travels as a double; the "0" mask prints it without decimals or separators.
    return "Tit" + platform::text::FormatFloat("0", SequencialTitulo) + digitos + ".pdf";
}

namespace {

// Owns one folder for the slips of this run. The constructor makes it under a random name or
// throws, Caminho makes sure it still exists, and the destructor deletes it together with the
// files inside.
class PastaPrivada {
public:
    PastaPrivada()
    {
        // mkdtemp needs the six X at the end and overwrites them in place, so the text must be a
        // writable string; after the call it holds the real folder name.
        std::string modelo = U_TALVO::PastaTemporaria() + "boletos-XXXXXX";
        if (!::mkdtemp(modelo.data()))
            throw std::runtime_error("Não foi possível criar a pasta dos boletos em " + U_TALVO::PastaTemporaria() +
                                     ": " + std::strerror(errno));
        // Reached only on success. When the constructor throws, the destructor does not run, so
        // nothing is deleted for a folder that was never made.
        caminho_ = modelo;
    }
    ~PastaPrivada()
    {
        // At the program's end nobody is left to tell; what stays is open to its owner alone.
        std::error_code ignorado;
        // The error_code overload reports a failure instead of throwing; an exception leaving a
        // destructor would end the program.
        std::filesystem::remove_all(caminho_, ignorado);
    }
    // A copy would delete the same folder a second time, perhaps while the other object still
    // hands out its path.
    PastaPrivada(const PastaPrivada&) = delete;
    PastaPrivada& operator=(const PastaPrivada&) = delete;

    // Made again, private, when something removed it while the program ran.
    std::string Caminho() const
    {
        // The folder is normally there already, so EEXIST is the expected outcome and not an
        // error. Any other failure throws, and a folder made again gets owner-only access.
        if (::mkdir(caminho_.c_str(), S_IRWXU) != 0 && errno != EEXIST)
            throw std::runtime_error("Não foi possível criar a pasta dos boletos " + caminho_.string() + ": " +
                                     std::strerror(errno));
        // The slash at the end lets callers append a bare file name. ImprimeBoletosGerados also
        // counts on it: parent_path() of a path ending in a slash is the folder itself.
        return caminho_.string() + "/";
    }

private:
    // Kept without the slash at the end, which Caminho adds.
    std::filesystem::path caminho_;
};

}

// Gives the private slip folder with a slash at its end, ready for a file name. Call it each time
// a path is needed instead of keeping the text, since the call also restores a folder that has
// been removed.
std::string PastaBoletos()
{
    // Made on the first call and deleted at the program's end. If the constructor throws, the
    // static stays unmade and the next call tries again.
    static const PastaPrivada pasta;
    return pasta.Caminho();
}

// Builds the instruction lines that are stored with a slip: eight entries, unused ones empty, each
// cut to 70 characters. A non-blank observation wins over Instrucoes and is split at its periods:
// "Multa de 2. Juros de 1. Fim" gives "Multa de 2." and "Juros de 1."; "Fim" has no period and
// yields no line.
std::vector<std::string> LinhasInstrucao(const std::string& Observacao, const std::vector<std::string>& Instrucoes)
{
    // Must agree with the parameters L1 to L8 that GravarBoleto binds, one for each
    // LINHA_INSTRUCAO column.
    constexpr std::size_t kLinhas = 8;
    std::vector<std::string> linhas(kLinhas);
    if (!platform::text::Trim(Observacao).empty()) {
        std::string texto;
        // Line breaks are taken out first, so that only the periods decide where a line ends.
        for (const char c : Observacao)
            if (c != '\r' && c != '\n')
                texto += c;
        for (auto& linha : linhas) {
            // With no period left the loop ends, and the remaining entries stay empty.
            const std::size_t ponto = texto.find('.');
            if (ponto == std::string::npos)
                break;
            // ponto + 1 keeps the period in the line, Trim removes the blank left after the
            // previous sentence, and Copy counts from 1.
            linha = platform::text::Copy(platform::text::Trim(texto.substr(0, ponto + 1)), 1, 70);
            // Drops the sentence just taken, so that the next search starts at the following one.
            texto.erase(0, ponto + 1);
        }
        // Returns here even when no sentence was found: a non-blank observation does not fall back
        // to Instrucoes.
        return linhas;
    }
    // Bounded by both sizes: a ninth instruction is left out, and a short list leaves the rest
    // empty.
    for (std::size_t i = 0; i < kLinhas && i < Instrucoes.size(); ++i)
        linhas[i] = platform::text::Copy(Instrucoes[i], 1, 70);
    return linhas;
}

// Chooses the beneficiary code, its digit and the agreement to print, by bank. The print button
// passes 0 as the bank, which matches none of the cases and so takes the general rule at the end.
Beneficiario BeneficiarioDoBanco(double Banco, const DadosBeneficiario& D)
{
    // Pads by way of a number: "12345" becomes "000012345" with the nine-zero mask and "0012345"
    // with the seven-zero one. The code must therefore be numeric text.
    const auto digitos = [](const std::string& codigo, const char* mascara) {
        return platform::text::FormatFloat(mascara, platform::text::StrToFloat(codigo));
    };
    // For 707 the code, the digit and the agreement all come from the separate Daycoval fields.
    if (Banco == 707)
        return {digitos(D.codigoDaycoval, "000000000"), D.digitoDaycoval, D.operacaoDaycoval};
    // For 224 the code and digit are the ordinary ones, and only the agreement is the Daycoval
    // operation.
    if (Banco == 224)
        return {digitos(D.codigoCedente, "000000000"), D.digitoCedente, D.operacaoDaycoval};
    // A short code of bank 33 keeps seven digits; a longer one falls through to the nine-digit
    // rule below.
    if (Banco == 33 && gbCobranca::Tamanho(D.codigoCedente) <= 7)
        return {digitos(D.codigoCedente, "0000000"), D.digitoCedente, D.codigoEmpresaBanco};
    return {digitos(D.codigoCedente, "000000000"), D.digitoCedente, D.codigoEmpresaBanco};
}

// Picks the carteira text to print, first match wins: the fixed one of bank 741, then without a
// CarteiraImpressao the bank rules and last the title's own carteira, otherwise CarteiraImpressao,
// which only bank 399 can override.
std::string Carteira(double Banco, const Variant& CarteiraImpressao, const std::string& CarteiraTitulo,
                     int CobrancaRegistrada, int TipoCobrancaCarteira, const std::string& MetodoFaturamento)
{
    if (Banco == 741)
        return "19";
    // Null and empty differ here: an empty CarteiraImpressao counts as given. PreencheBoleto
    // therefore passes an explicit null when the column has no value.
    if (CarteiraImpressao.IsNull()) {
        if (Banco == 453)
            return "CS-46";
        if (Banco == 422 && MetodoFaturamento == "METODO_H")
            return "02";
        // Only 1 counts as registered; every other value prints "CNR".
        if (Banco == 399)
            return CobrancaRegistrada == 1 ? "CSB" : "CNR";
        return CarteiraTitulo;
    }
    // For 399 the registration flag overrides the configured text only with type 0 and a flag of 0
    // or 1. Type 0 with flag 1 gives "CSB"; type 1 with flag 1 gives CarteiraImpressao.
    if (Banco == 399 && TipoCobrancaCarteira == 0 && (CobrancaRegistrada == 0 || CobrancaRegistrada == 1))
        return CobrancaRegistrada == 1 ? "CSB" : "CNR";
    return CarteiraImpressao.AsString();
}

// Brings the guarantor's document to digits only, with zeros added on the left by the mask. A text
// without digits returns the constant at once, so that StrToFloat is not given an empty text.
std::string FormataDocumentoAvalista(const std::string& Documento)
{
    const std::string digitos = gbCobranca::SoDigitos(Documento);
    if (digitos.empty())
        return "000000000000000";
    return platform::text::FormatFloat("#00000000000000", platform::text::StrToFloat(digitos));
}

namespace {

// Writes whole values without decimals and others in full: 5.0 gives "5", while 2.5 keeps its
// fraction. The value must fit a long long, since the cast is undefined beyond that range.
std::string Numero(double Valor)
{
    return Valor == static_cast<double>(static_cast<long long>(Valor)) ? platform::text::FormatFloat("0", Valor)
                                                                      : platform::text::FloatToStr(Valor);
}

// Gives the text of a date marker: nothing for null, a text as it stands, and a real date as day,
// month and year.
std::string Data(const Variant& Valor)
{
    if (Valor.IsNull())
        return "";
    // DATA_PROTESTO arrives here as text, because the title query already formats it with TO_CHAR.
    if (Valor.Type() == platform::text::VarType::String)
        return Valor.AsString();
    return platform::text::FormatDateTime("dd/mm/yyyy", Valor.AsDateTime());
}

// Replaces the placeholder and tells whether the text carried it.
bool Troca(std::string& Texto, const std::string& Marcador, const std::string& Valor)
{
    // Looked up before the replacement; afterwards the placeholder is no longer there to be found.
    const bool achou = Texto.find(Marcador) != std::string::npos;
    Texto = U_TALVO::SubstituiTexto(Texto, Marcador, Valor);
    return achou;
}

}

// Fills the placeholders of a bank observation on a copy of the text. Besides the text it reports
// whether the abatement and the protest placeholders occurred. PreencheBoleto leaves the abatement
// off the slip's own field when the first is 1, and LinhasDoMetodo reads the second before adding
// a protest line.
Observacao SubstituiMarcadores(const std::string& Texto, const ValoresObservacao& V)
{
    using platform::text::FormatFloat;
    Observacao r{Texto};
    std::string& t = r.texto;
    // These values are optional for a reason: unset means the lookup failed and the placeholder
    // stays visible, while a set but empty text removes it.
    const std::pair<const char*, const std::optional<std::string>*> buscas[] = {
        {"<numero nota>", &V.nota}, {"<numero pedido>", &V.pedido}, {"<codigo cliente>", &V.cliente},
        {"<codigo agente>", &V.agente}};
    for (const auto& [marcador, valor] : buscas)
        if (*valor)
            Troca(t, marcador, **valor);
    // Without the standard phrases the bare amount goes in, even 0. With them a whole sentence
    // goes in, but only for a positive amount under option 0: an abatement of 10 gives the
    // sentence with opcaoValor 0 and nothing with opcaoValor 2.
    const std::string abatimento =
        V.gerarPadraoVariaveis != 1 ? FormatFloat(",0.00", V.descontoAbatimento)
        : V.descontoAbatimento <= 0 || V.opcaoValor != 0
            ? ""
            : " Conceder Abatimento de R$" + FormatFloat(",0.00", V.descontoAbatimento) + " sobre o Valor do Título";
    // The flag tells that the placeholder was in the text, even when an empty value replaced it.
    r.valorAbatimento = Troca(t, "<valor abatimento>", abatimento) ? 1 : 0;
    Troca(t, "<valor_multa>", FormatFloat("####0.00", V.valorMulta));
    // Same scheme as the abatement: 5 days give "5", or with the standard phrases "Sujeito a
    // Protesto após 5 dias do Vencimento"; 0 days give "0" or nothing.
    const std::string protesto =
        V.gerarPadraoVariaveis != 1 ? Numero(V.diasProtesto)
        : V.diasProtesto <= 0       ? ""
                                    : "Sujeito a Protesto após " + Numero(V.diasProtesto) + " dias do Vencimento";
    r.diasProtesto = Troca(t, "<dias protesto>", protesto) ? 1 : 0;
    // Plain replacements whose outcome nobody asks about. "<multa>" and "<percentual multa>" both
    // take the percentage, whereas "<valor multa>" takes the amount in money.
    const std::pair<const char*, std::string> valores[] = {
        {"<valor multa>", FormatFloat("####0.00", V.valorMulta)},
        {"<multa>", FormatFloat("####0.00", V.multa)},
        {"<percentual multa>", FormatFloat("####0.00", V.multa)},
        {"<valor mora diaria>", FormatFloat("####0.00", V.moraDiaria)},
        {"<percentual mora diaria>", FormatFloat("####0.00", V.percentualMoraDiaria)},
        {"<valor desconto>", FormatFloat("####0.00", V.valorDesconto)},
        {"<percentual desconto>", FormatFloat("####0.00", V.desconto)},
        {"<data desconto>", Data(V.dataDesconto)},
        {"<data protesto>", Data(V.dataProtesto)}};
    for (const auto& [marcador, valor] : valores)
        Troca(t, marcador, valor);
    return r;
}

namespace {

// The slip titles: the loose-invoice variant reads the same columns through the invoice.
void SqlBoletoLaser(platform::db::StringList& SQL, bool Avulso)
{
    // Chooses one of two SQL fragments. Both variants keep the same column names, so one set of
    // FieldByName calls serves either statement.
    const auto se = [Avulso](const char* avulso, const char* laser) { return std::string(Avulso ? avulso : laser); };
    // The inner query lists titles not yet settled; the outer one derives discount, protest date
    // and Julian due date from its columns. OPCAO_VALOR 0 takes the face value, 1 the open amount,
    // any other value the updated amount at DATA_BASE, and 2 also makes DATA_BASE the due date.
    // The CRITERIO comments mark blocks that AtivaBlocoSQL switches: CRITERIO-00 selects titles
    // under key 10, CRITERIO-01 invoices under key 9. CRITERIO-01 stands twice, inside the invoice
    // join and at the end, and must keep the same name in both places.
    const std::string linhas[] = {
        "SELECT /*PRG#4492*/ DISTINCT t.*, ROUND(t.VALOR * NVL(t.DESCONTO, 0) / 100, 2) VALOR_DESCONTO,",
        "       CASE WHEN t.DIAS_PROTESTO > 0 THEN TO_CHAR(t.DATA_VENCIMENTO + t.DIAS_PROTESTO, 'DD/MM/RRRR') END DATA_PROTESTO,",
        "       TO_CHAR(t.DATA_VENCIMENTO, 'DDD') || SUBSTR(TO_CHAR(t.DATA_VENCIMENTO, 'YYYY'), 4, 1) VENCIMENTO_JULIANO,",
        "       TALVO_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(t.CODIGO_BANCO, t.CODIGO_CEDENTE || t.DIGITO_CEDENTE) CODIGO_CEDENTE_FORMATADO",
        "  FROM (",
        "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.DATA_EMISSAO, T.DESCONTO, T.DATA_DESCONTO, NVL(T.MORA_DIARIA, 0) MORA_DIARIA,",
        "       DECODE(B.NUMERO_DOCUMENTO_BOLETO, 'P', TO_CHAR(PED.NUMERO_PEDIDO), 'N', TO_CHAR(NF.NOTA_SAIDA), T.NUMERO_TITULO) NUMERO_TITULO,",
        "       DECODE(B.NUMERO_DOCUMENTO_BOLETO, 'P', TO_CHAR(PED.NUMERO_PEDIDO), 'N', TO_CHAR(NF.NOTA_SAIDA), T.NUMERO_TITULO) NUMERO_DOCUMENTO,",
        "       DECODE(:OPCAO_VALOR, 2, :DATA_BASE,",
        "              DECODE(E.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO)) DATA_VENCIMENTO,",
        "       NVL(DECODE(:OPCAO_VALOR, 0, T.VALOR,",
        "                  1, TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER,",
        "                        DECODE(NVL(T.CODIGO_INDICE, 1), 1, TRUNC(SYSDATE), :DATA_BASE)),",
        "                  TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)), 0) VALOR,",
        "       NVL(T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA) EMPRESA_LOCAL, T.CODIGO_EMPRESA, T.CODIGO_CLIENTE,",
        "       C.RAZAO_SOCIAL NOME_CLIENTE, C.TIPO_PESSOA TIPO_INSCRICAO,",
        se("       C.CGC CNPJ_CLIENTE,", "       REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', '') CNPJ_CLIENTE,"),
        "       DECODE(" + se("C.ENDERECO_COBRANCA", "TRIM(C.ENDERECO_COBRANCA || C.NUMERO_COBRANCA)") +
            ", NULL, C.ENDERECO || ' ' || C.NUMERO, C.ENDERECO_COBRANCA || ' ' || C.NUMERO_COBRANCA) ENDERECO,",
        "       DECODE(" + se("C.ENDERECO_COBRANCA", "TRIM(C.ENDERECO_COBRANCA || C.NUMERO_COBRANCA)") +
            ", NULL, C.BAIRRO, C.BAIRRO_COBRANCA) BAIRRO,",
        "       TALVO.SO_NUMERO(DECODE(" + se("C.ENDERECO_COBRANCA", "TRIM(C.ENDERECO_COBRANCA || C.NUMERO_COBRANCA)") +
            ", NULL, C.CEP, C.CEP_COBRANCA)) CEP, NVL(CI.CIDADE, C.CIDADE) CIDADE, NVL(CI.UF, C.UF) UF,",
        "       C.CODIGO_CLIENTE || '/' || " + se("T.CODIGO_REPRESENTANTE", "PED.CODIGO_REPRESENTANTE") +
            " CODIGO_CLIENTE_REPRESENTANTE,",
        "       T.CODIGO_BANCO, DECODE(T.SEQ_CONTA_CORRESPONDENTE, NULL, B.LOCAL_PAGAMENTO, BCOR.LOCAL_PAGAMENTO) LOCAL_PAGAMENTO,",
        "       E.CARTEIRA, K.CARTEIRA_IMPRESSAO, K.ESPECIE_BOLETO, NVL(K.TIPO_COBRANCA_CARTEIRA, 0) TIPO_COBRANCA_CARTEIRA,",
        "       NVL(K.DIAS_PROTESTO, 0) DIAS_PROTESTO,",
        "       CC.NOME NOME_CEDENTE, NVL(CC.IMPRIME_ENDERECO_CEDENTE, 0) IMPRIME_ENDERECO_CEDENTE,",
        "       DECODE(CC.IMPRIME_ENDERECO_CEDENTE, 1, CC.ENDERECO || ',' || CC.NUMERO_ENDERECO || ' - ' || CC.BAIRRO || ' - ' ||",
        "              CC.CIDADE || ' - ' || CC.UF || ' - CEP: ' || CC.CEP,",
        "              EC.ENDERECO || ', ' || EC.NUMERO || ' ' || EC.BAIRRO) ENDERECO_CEDENTE,",
        "       NVL(DECODE(T.SEQ_CONTA_CORRESPONDENTE, NULL, CC.IMPRIME_SACADOR_AVALISTA, COR.IMPRIME_SACADOR_AVALISTA), 0)",
        "           IMPRIME_SACADOR_AVALISTA,",
        "       DECODE(T.SEQ_CONTA_CORRESPONDENTE, NULL, CC.SACADOR_AVALISTA, COR.SACADOR_AVALISTA) SACADOR_AVALISTA,",
        "       NVL(DECODE(T.SEQ_CONTA_CORRESPONDENTE, NULL, CC.SACADOR_AVALISTA_CNPJ, COR.SACADOR_AVALISTA_CNPJ), EMP.CGC)",
        "           SACADOR_AVALISTA_CNPJ,",
        "       CC.USO_BANCO_COBRANCA, NVL(CC.IMPRIME_DIGITO_VERIFICADOR, 0) IMPRIME_DIGITO_VERIFICADOR,",
        "       NVL(CC.NOSSO_NUMERO_REGRA_PADRAO, 0) NOSSO_NUMERO_REGRA_PADRAO, CC.ACEITE_COBRANCA, NVL(CC.CIP, '000') CIP,",
        "       CC.LINHA_DIGITAVEL_RECIB_PAGADOR, CC.NOME_BENEFICIARIO, CC.TIPO_CONTA, CC.CODIGO_EMPRESA_BANCO,",
        "       CC.IDENTIFICACAO_EMPRESA_COBRANCA,",
        "       DECODE(B.TIPO_NUMERACAO_BOLETO, 'B', B.CODIGO_EMPRESA_BANCO, CC.CODIGO_CEDENTE) CODIGO_CEDENTE,",
        "       DECODE(B.TIPO_NUMERACAO_BOLETO, 'B', B.DIGITO_EMPRESA_BANCO, CC.DIGITO_CEDENTE) DIGITO_CEDENTE,",
        "       CC.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT, CC.NUMERO_CONTA CONTA_CORRENTE_DEFAULT,",
        "       CC.DIGITO DIGITO_CONTA_CORRENTE_DEFAULT, EC.CEP || ' ' || EC.CIDADE || ' ' || EC.UF COMPLEMENTO_CEDENTE,",
        "       T.SEQ_CONTA_CORRESPONDENTE, COR.CODIGO_BANCO BANCO_CORRESPONDENTE, CT.CODIGO_CONVENIO_PAGAMENTO,",
        se("       PC.OPERACAO_DAYCOVAL, PC.CODIGO_CEDENTE_DAYCOVAL, PC.DIGITO_CEDENTE_DAYCOVAL,",
           "       CT.OPERACAO_DAYCOVAL, NVL(CT.CODIGO_CEDENTE, BD.CODIGO_CEDENTE) CODIGO_CEDENTE_DAYCOVAL,"
           " NVL(CT.DIGITO_CEDENTE, BD.DIGITO_CEDENTE) DIGITO_CEDENTE_DAYCOVAL,"),
        "       NVL(DECODE(T.SEQ_CONTA_CORRESPONDENTE, NULL, CC.BOLETO_RESPONSABILIDADE, COR.BOLETO_RESPONSABILIDADE), 'B')",
        "           BOLETO_RESPONSABILIDADE,",
        "       NVL(E.MULTA, 0) MULTA, NVL(E.PERCENTUAL_MORA_DIARIA, 0) PERCENTUAL_MORA_DIARIA,",
        "       ROUND(T.VALOR * NVL(T.MULTA, 0) / 100, 2) VALOR_MULTA,",
        "       NVL((SELECT SUM(DECODE(IC.TIPO_MODIFICACAO, 'S', -1, 1) *",
        "                       NVL(TO_NUMBER(REPLACE(REPLACE(IT.COMPLEMENTO, ' ', ''), '.', ',')), 0))",
        "              FROM TALVO_FIN.INSTRUCAO_TITULO IT",
        "              JOIN TALVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA",
        "             WHERE IT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
        "               AND IC.CAMPO_MODIFICACAO = 'A' AND IC.TIPO_COMPLEMENTO = 'N'",
        se("", "               AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.INSTRUCAO_BANCO IB"
               " WHERE IB.CODIGO_INSTRUCAO_COBRANCA = IC.CODIGO_INSTRUCAO_COBRANCA"
               " AND IB.CODIGO_BANCO = T.CODIGO_BANCO AND IB.NAO_ENVIAR = 1)"),
        "           ), 0) DESCONTO_ABATIMENTO,",
        "       NVL(E.TIPO_IDENTIFICADOR_BOLETO, 4) TIPO_IDENTIFICADOR_BOLETO, NVL(E.COBRANCA_REGISTRADA, 1) COBRANCA_REGISTRADA,",
        se("       TALVO_FIN.PARCELA(T.SEQUENCIAL_TITULO_RECEBER) PARCELA,",
           "       DECODE(T.CODIGO_BANCO, 756, '001', TALVO_FIN.PARCELA(T.SEQUENCIAL_TITULO_RECEBER)) PARCELA,"),
        "       NF.NOTA_SAIDA, T.SEQUENCIAL_NOTA_SAIDA, PF.EMAIL_FINANCEIRO, EMP.RAZAO_SOCIAL NOME_EMPRESA,",
        "       NVL(T.SITUACAO_APROVACAO, 'A') SITUACAO_APROVACAO, T.SUPPLIER_CODIGO_AUTORIZACAO,",
        "       NVL(E.NAO_EMITE_BOLETO_FATURAMENTO, 0) NAO_EMITE_BOLETO_FATURAMENTO,",
        "       NVL(CC.UTILIZA_COBREBEMX, 0) UTILIZA_COBREBEMX, T.ID_ESPECIE_COBRANCA",
        "  FROM TALVO_FIN.TITULO_RECEBER T",
        "  JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA AND E.TIPO = 'CO'",
        "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
        "  JOIN TALVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
        se("  JOIN", "  LEFT JOIN") + " TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO",
        "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE BD ON BD.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE",
        "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CT ON CT.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE",
        "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC",
        "         ON CC.SEQUENCIAL_CONTA_CORRENTE = NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)",
        "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE COR ON COR.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE",
        "  LEFT JOIN TALVO_FIN.BANCO BCOR ON BCOR.CODIGO_BANCO = COR.CODIGO_BANCO",
        "  LEFT JOIN TALVO_FIN.PARAMETROS_COBRANCA PC",
        "         ON PC.SEQUENCIAL_CONTA_CORRENTE = NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)",
        "  LEFT JOIN TALVO_FIS.EMPRESA EC ON EC.CODIGO_EMPRESA = " +
            se("T.CODIGO_EMPRESA", "NVL(CT.CODIGO_EMPRESA, T.CODIGO_EMPRESA)"),
        "  LEFT JOIN TALVO_FIN.PARAMETROS PF ON PF.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
        "  LEFT JOIN TALVO_FIN.CARTEIRA K ON K.CODIGO_BANCO = T.CODIGO_BANCO AND K.CARTEIRA = E.CARTEIRA",
        "  LEFT JOIN TALVO_FIN.INSTRUCAO_CLIENTE INC ON INC.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
        "  LEFT JOIN TALVO_FIN.CEP CP ON CP.CEP = DECODE(" +
            se("C.ENDERECO_COBRANCA", "TRIM(C.ENDERECO_COBRANCA || C.NUMERO_COBRANCA)") + ", NULL, C.CEP, C.CEP_COBRANCA)",
        "  LEFT JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CP.CODIGO_CIDADE",
        se("  JOIN", "  LEFT JOIN") + " (SELECT R.SEQUENCIAL_TITULO_RECEBER, N.NOTA_SAIDA, N.SEQUENCIAL_PEDIDO",
        "               FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R",
        "               JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA",
        "              WHERE 1 = 1",
        "              /*CRITERIO-01(I)*/ AND N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 9)",
        "              /*CRITERIO-01(F)*/) NF ON NF.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
        "  LEFT JOIN (SELECT R.SEQUENCIAL_TITULO_RECEBER, P.NUMERO_PEDIDO, P.CODIGO_REPRESENTANTE",
        "               FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R",
        "               LEFT JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA",
        "               JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = " +
            se("N.SEQUENCIAL_PEDIDO", "NVL(R.SEQUENCIAL_PEDIDO, N.SEQUENCIAL_PEDIDO)"),
        "            ) PED ON PED.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
        " WHERE T.DATA_BAIXA IS NULL",
        ") t",
        " WHERE 1 = 1",
        " /*CRITERIO-00(I)*/ AND t.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 10)",
        " /*CRITERIO-00(F)*/",
        " /*CRITERIO-01(I)*/ AND t.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 9)",
        " /*CRITERIO-01(F)*/"};
    // The statement ends inside its outer WHERE, where "1 = 1" keeps it valid with the blocks off,
    // so callers can append their ORDER BY as one more line.
    for (const std::string& linha : linhas)
        SQL.Add(linha);
}

// Reads the current row, so the query must be open. The form and TCobreBemX both use it.
std::string Texto(Query& Q, const char* Campo) { return Q.FieldByName(Campo).AsString(); }

}

}

using namespace U_EdocImpressaoBoleto;

// Builds the buttons, loads the SQL of the form's queries and then runs FormCreate. No query is
// opened at this point; the parameters are set by the methods that use them.
TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(Component* AOwner, std::string AName)
    : TFilter(AOwner, std::move(AName))
{
    Caption = "Detalhe Nota Faturada";
    // The OK and cancel buttons are put out of use, since b_Sair and B_ImpressaoLaser below carry
    // the form's actions.
    B_OK->Visible = false;
    B_OK->Enabled = false;
    B_Cancela->Visible = false;
    B_Cancela->Enabled = false;
    b_Sair = new SpeedButton(this, "b_Sair", ToolBar1);
    b_Sair->Caption = "&Sair";
    b_Sair->OnClick = [this](Component* Sender) { b_SairClick(Sender); };
    B_ImpressaoLaser = new SpeedButton(this, "B_ImpressaoLaser", ToolBar1);
    B_ImpressaoLaser->Caption = "&Impressão";
    // Starts hidden, with its handler already connected; the button appears once some code makes
    // it visible.
    B_ImpressaoLaser->Visible = false;
    B_ImpressaoLaser->OnClick = [this](Component* Sender) { B_ImpressaoLaserClick(Sender); };
    OnShow = [this](Component* Sender) { FormShow(Sender); };

    SqlBoletoLaser(Q_Impressao_Boleto_Laser.SQL(), false);
    // The methods here do not open this second query. It serves as the holder of the loose-invoice
    // text, which FormCreate copies.
    SqlBoletoLaser(Q_Impressao_Boleto_Avulsa_Laser.SQL(), true);
    // A company may have no row here; readers test IsEmpty and then treat the abatement as
    // switched off.
    Q_Parametros.SQL().AddStrings({"SELECT valor_minimo_boleto, taxa_adicional, desconto_abatimento_boleto",
                                   "  FROM TALVO_VEN.PARAMETROS WHERE codigo_empresa = :codigo_empresa"});
    // Readers test IsEmpty here too: PreencheBoleto then leaves the delivery receipt setting
    // alone, while TCobreBemX refuses to go on without an image path.
    Q_ParametrosFinanceiro.SQL().AddStrings({"SELECT IMPRIME_COMPROVANTE_ENTREGA, CAMINHO_IMAGENS_COBREBEMX",
                                             "  FROM TALVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // Under 'METODO_E' the assignor is another company than the title's: 1 reads company 3 and 2
    // reads company 4. Other companies, and other methods, read their own row.
    Q_DadosCedente.SQL().AddStrings(
        {"SELECT E.RAZAO_SOCIAL CEDENTE, E.CGC, E.ENDERECO, E.CEP, E.BAIRRO, E.CIDADE, E.UF",
         "  FROM TALVO_FIS.EMPRESA E",
         " WHERE E.CODIGO_EMPRESA = DECODE((SELECT CALCULO_FATURAMENTO FROM TALVO.CONFIG_TALVO), 'METODO_E',",
         "                                 DECODE(:EMPRESA, 1, 3, 2, 4, :EMPRESA), :EMPRESA)"});
    // One branch reads the default account, the other the correspondent one, each leaving the
    // other's columns null. MAX ignores nulls and so folds both into a single row. With no GROUP
    // BY there is a row even when neither account exists, which is why the readers do not test
    // IsEmpty.
    Q_AgenciaBoleto.SQL().AddStrings(
        {"SELECT MAX(CODIGO_AGENCIA_DEFAULT) CODIGO_AGENCIA_DEFAULT, MAX(DIGITO_AGENCIA_DEFAULT) DIGITO_AGENCIA_DEFAULT,",
         "       MAX(NUMERO_CONTA_DEFAULT) NUMERO_CONTA_DEFAULT, MAX(DIGITO_CONTA_DEFAULT) DIGITO_CONTA_DEFAULT,",
         "       MAX(PREFIXO_BOLETO_DEFAULT) PREFIXO_BOLETO_DEFAULT,",
         "       MAX(CODIGO_AGENCIA_CORRESPONDENTE) CODIGO_AGENCIA_CORRESPONDENTE,",
         "       MAX(DIGITO_AGENCIA_CORRESPONDENTE) DIGITO_AGENCIA_CORRESPONDENTE,",
         "       MAX(NUMERO_CONTA_CORRESPONDENTE) NUMERO_CONTA_CORRESPONDENTE,",
         "       MAX(DIGITO_CONTA_CORRESPONDENTE) DIGITO_CONTA_CORRESPONDENTE,",
         "       MAX(PREFIXO_BOLETO_CORRESPONDENTE) PREFIXO_BOLETO_CORRESPONDENTE, MAX(POSTO_AGENCIA) POSTO_AGENCIA",
         "  FROM (SELECT NVL(A.CODIGO_AGENCIA, C.AGENCIA) CODIGO_AGENCIA_DEFAULT, C.DIGITO_AGENCIA DIGITO_AGENCIA_DEFAULT,",
         "               C.NUMERO_CONTA NUMERO_CONTA_DEFAULT, C.DIGITO DIGITO_CONTA_DEFAULT,",
         "               C.PREFIXO_BOLETO PREFIXO_BOLETO_DEFAULT, NULL CODIGO_AGENCIA_CORRESPONDENTE,",
         "               NULL DIGITO_AGENCIA_CORRESPONDENTE, NULL NUMERO_CONTA_CORRESPONDENTE,",
         "               NULL DIGITO_CONTA_CORRESPONDENTE, NULL PREFIXO_BOLETO_CORRESPONDENTE, C.POSTO_AGENCIA",
         "          FROM TALVO_FIN.CONTA_CORRENTE C",
         "          LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
         "         WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE",
         "        UNION ALL",
         "        SELECT NULL, NULL, NULL, NULL, NULL, NVL(A.CODIGO_AGENCIA, C.AGENCIA), C.DIGITO_AGENCIA, C.NUMERO_CONTA,",
         "               C.DIGITO, C.PREFIXO_BOLETO, C.POSTO_AGENCIA",
         "          FROM TALVO_FIN.CONTA_CORRENTE C",
         "          LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
         "         WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE)"});
    // The account's own observation replaces the bank's when the account says so, and only then
    // does its flag for the standard phrases count; with the bank's text the flag is 0.
    Q_Observacao_Banco.SQL().AddStrings(
        {"SELECT DECODE(C.UTILIZA_OBSERVACAO_BOLETO, 1, C.OBSERVACAO_BOLETO, B.OBSERVACAO_BOLETO) OBSERVACAO_BOLETO,",
         "       DECODE(C.UTILIZA_OBSERVACAO_BOLETO, 1, NVL(C.GERAR_OBS_PADRAO_VARIAVEIS, 0), 0) GERAR_OBS_PADRAO_VARIAVEIS",
         "  FROM TALVO_FIN.BANCO B",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE",
         " WHERE B.CODIGO_BANCO = :BANCO"});
    // The text template and its notification process are outer-joined, so a company without them
    // still gives a row with null subject and sender. A company that does not send slips by mail
    // gives no row.
    qryDadosEmail.SQL().AddStrings(
        {"SELECT P.ENVIAR_EMAIL_BOLETO, P.ID_AUTO_TEXTO, A.ASSUNTO, A.MENSAGEM, PN.REMETENTE_DEFAULT,",
         "       PN.ID_PROCESSO_NOTIFICACAO, C.ID_ENTIDADE, C.RAZAO_SOCIAL, C.CGC CLIENTE_CNPJ, T.CODIGO_EMPRESA,",
         "       T.SEQUENCIAL_TITULO_RECEBER, T.DATA_VENCIMENTO, E.CGC EMPRESA_CNPJ, E.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL,",
         "       E.ENDERECO EMPRESA_ENDERECO, E.CEP EMPRESA_CEP, E.UF EMPRESA_UF, E.CIDADE EMPRESA_CIDADE, N.NOTA_SAIDA",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  JOIN TALVO_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
         "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         "  LEFT JOIN TALVO.AUTO_TEXTO A ON A.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO",
         "  LEFT JOIN TALVO.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = A.ID_PROCESSO_NOTIFICACAO",
         "  LEFT JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
         "   AND P.ENVIAR_EMAIL_BOLETO = 1"});
    // An address without a type counts as 'FI', and only 'FI' addresses are used. The ordering
    // fixes the sequence of the recipients in the joined list.
    qryEntidade.SQL().AddStrings(
        {"SELECT E.CODIGO_ENTIDADE, E.NOME, M.EMAIL, NVL(M.TIPO_MAIL, 'FI') TIPO_MAIL",
         "  FROM TALVO_VEN.ENTIDADE E",
         "  JOIN TALVO_VEN.ENTIDADE_EMAIL M ON M.ID_ENTIDADE = E.ID_ENTIDADE",
         " WHERE E.ID_ENTIDADE = :id_entidade AND NVL(M.TIPO_MAIL, 'FI') = 'FI'",
         " ORDER BY M.ID_ENTIDADE_EMAIL"});
    MontaDuplicata();
    // Must run after both statements are loaded, because it keeps their text as the templates for
    // later selections.
    FormCreate();
}

TF_eDocImpressaoBoleto::~TF_eDocImpressaoBoleto() = default;

// Reads the calculation settings once, when the form is built. A setting changed later reaches the
// slips only through a new form.
void TF_eDocImpressaoBoleto::FormCreate()
{
    AvisoNotificacaoExibido = false;
    const Variant metodo = U_TALVO::PrimeiroValor({"SELECT calculo_faturamento FROM talvo.config_talvo"});
    Metodo_Faturamento = metodo.IsNull() ? "" : metodo.AsString();
    // A missing setting becomes an empty text, which equals none of the method names compared
    // later, so the default branch applies.
    const auto texto = [](const char* coluna) {
        const Variant valor = U_TALVO::LeConfiguracao(coluna);
        return valor.IsNull() ? std::string() : valor.AsString();
    };
    Calculo_Mora = texto("calculo_mora");
    Calculo_Multa = texto("calculo_multa");
    // Taken before any block is switched or any ORDER BY appended. PreparaSelecao and the print
    // button start again from these two texts.
    sql_boleto_laser = Q_Impressao_Boleto_Laser.SQL().Text();
    sql_boleto_avulso = Q_Impressao_Boleto_Avulsa_Laser.SQL().Text();
}

void TF_eDocImpressaoBoleto::FormShow(Component*)
{
    // ObservacaoBanco sets this again for each title it handles.
    ObservacaoDiasProtesto = 0;
}

void TF_eDocImpressaoBoleto::b_SairClick(Component*)
{
    Close();
}

// Ends the run with a message. From the title screen the caller gets an exception carrying the
// text; otherwise the user sees a dialog. Callers use it as an exit and do not handle a return
// from it.
void TF_eDocImpressaoBoleto::Recusa(const std::string& Mensagem) const
{
    if (ImpressaoBoletoPelaTelaTituloReceber)
        throw std::runtime_error(Mensagem);
    MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
    // The user has already seen the message, so the run ends with the silent abort instead of a
    // second error.
    platform::db::Abort();
}

// Translates the caller's operation into the letters GerarBoleto expects, "I" for viewing and "N"
// for the rest, with face value, today as base date and no regeneration, so stored slips are
// reused.
bool TF_eDocImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel)
{
    const EstadoConsoleEDoc console = ConsoleEDoc ? ConsoleEDoc() : EstadoConsoleEDoc{};
    // Only viewing from the visible NFS-e page gives origin "M". The origin decides the selection:
    // "A" takes the invoices under key 9, any other the titles under key 10.
    const bool nfse = console.existe && console.exibindo && console.paginaNFSe && Operacao == opVisualizar;
    const std::string origem = nfse ? "M" : "A";
    const std::string operacao = Operacao == opVisualizar ? "I" : "N";
    return GerarBoleto(origem, operacao, 0, platform::text::Today(), "", false, Enviar, SomenteLinhaDigitavel);
}

// Opens the title query for the run and places it on the first row. The selected numbers must
// already be in TALVO.CLAUSULA_IN: invoices under key 9 for origin "A", titles under key 10 for
// any other origin.
void TF_eDocImpressaoBoleto::PreparaSelecao(const std::string& Origem, int OpcaoValor, DateTime DataBase)
{
    Query& L = Q_Impressao_Boleto_Laser;
    L.Close();
    const EstadoConsoleEDoc console = ConsoleEDoc ? ConsoleEDoc() : EstadoConsoleEDoc{};
    // Starting from the saved template drops the ORDER BY and the block choice of an earlier run;
    // without this a second run would append a second ORDER BY.
    L.SQL().SetText(console.existe && console.exibindo && (console.paginaNFe || console.paginaNFSe) ? sql_boleto_avulso
                                                                                                   : sql_boleto_laser);
    // Both blocks go off first, so that exactly one of them is active after the branch below.
    U_TALVO::AtivaBlocoSQL(L, {"CRITERIO-00", "CRITERIO-01"}, false);
    if (Origem == "A") {
        U_TALVO::AtivaBlocoSQL(L, {"CRITERIO-01"}, true);
        // Slips of one invoice come out together, in the order of its titles; this is also the
        // order of the merged print.
        L.SQL().Add(" ORDER BY t.nota_saida, t.sequencial_titulo_receber ");
    } else {
        U_TALVO::AtivaBlocoSQL(L, {"CRITERIO-00"}, true);
        L.SQL().Add(" ORDER BY t.sequencial_titulo_receber ");
    }
    L.ParamByName("DATA_BASE").SetAsDateTime(DataBase);
    L.ParamByName("OPCAO_VALOR").SetAsInteger(OpcaoValor);
    L.Open();
    L.First();
}

// Looks at the current row alone and refuses the run when it lacks a bank or an account. With
// ExcetoAutorizados, a title that carries a supplier authorization code passes unchecked.
void TF_eDocImpressaoBoleto::ConfereBancoEConta(bool ExcetoAutorizados)
{
    Query& L = Q_Impressao_Boleto_Laser;
    if (ExcetoAutorizados && !platform::text::Trim(Texto(L, "SUPPLIER_CODIGO_AUTORIZACAO")).empty())
        return;
    // A title without a bank gets this far only with the laser statement; the loose-invoice one
    // joins BANCO strictly and so drops it from the result.
    if (L.FieldByName("CODIGO_BANCO").IsNull())
        Recusa("O título referente a nota " + Texto(L, "NOTA_SAIDA") + " não esta relacionado a nenhum banco!");
    // The account is null when neither the title nor its bank names one, since the query takes the
    // title's account first and the bank's second.
    if (L.FieldByName("CONTA_CORRENTE_DEFAULT").IsNull())
        Recusa("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!");
}

// Tests both libraries, tries one installation and tests again. From the title screen a second
// failure throws; elsewhere the user gets a message and the run continues.
void TF_eDocImpressaoBoleto::InstalaBibliotecasPDF()
{
    const auto bibliotecasPDF = [] { return U_TALVO::DllCarregavel("PDFSplitMerge.DLL") && U_TALVO::DllCarregavel("pdfkit.dll"); };
    if (!bibliotecasPDF())
        U_TALVO::InstalaDllPDF(false);
    if (!bibliotecasPDF()) {
        const std::string erro =
            "É necessário Registrar as Dlls PDFSplitMerge.DLL e pdfkit.dll! Por favor, contacte o Setor de T.I. ";
        if (ImpressaoBoletoPelaTelaTituloReceber)
            throw std::runtime_error(erro);
        MessageDlg(erro, MsgDlgType::Error, mbOK);
    }
}

// Opens the company parameters and the assignor data for the current row. Both callers do this
// once, before their loops, so the three queries stay open for the whole run.
void TF_eDocImpressaoBoleto::AbreParametros()
{
    Query& L = Q_Impressao_Boleto_Laser;
    // Closed before their parameters change, then reopened below, so that each shows the row of
    // the new company.
    for (Query* q : {&Q_ParametrosFinanceiro, &Q_Parametros, &Q_DadosCedente})
        q->Close();
    Q_ParametrosFinanceiro.ParamByName("CODIGO_EMPRESA").SetAsFloat(L.FieldByName("CODIGO_EMPRESA").AsFloat());
    Q_Parametros.ParamByName("codigo_empresa").SetAsFloat(L.FieldByName("CODIGO_EMPRESA").AsFloat());
    // The assignor follows EMPRESA_LOCAL, which the title query fills with the title's company
    // when no local one is set; the two parameter queries follow CODIGO_EMPRESA.
    Q_DadosCedente.ParamByName("EMPRESA").SetAsFloat(L.FieldByName("EMPRESA_LOCAL").AsFloat());
    for (Query* q : {&Q_ParametrosFinanceiro, &Q_Parametros, &Q_DadosCedente})
        q->Open();
}

// Hands the bank and account whose number range applies to the hook. It relies on
// NossoNumeroDoTitulo having set the correspondent fields for this title.
void TF_eDocImpressaoBoleto::ConfereFaixaNossoNumero()
{
    Query& L = Q_Impressao_Boleto_Laser;
    // With a correspondent bank the range checked is that of the correspondent account, not of the
    // title's own bank.
    if (!Banco_Correspondente.IsNull()) {
        banco_NN = Banco_Correspondente;
        sequencial_conta = Seq_Conta_Correspondente;
    } else {
        banco_NN = L.FieldByName("CODIGO_BANCO").AsVariant();
        sequencial_conta = L.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsVariant();
    }
    if (AcabouFaixaNN)
        AcabouFaixaNN(banco_NN, sequencial_conta);
}

// Runs the whole generation for a selection. Each title either reuses its stored slip or gets a
// new one; the paths are collected and, unless the run belongs to billing, merged and printed at
// the end. The answer is that of the last title handled, replaced by the answer of the final print
// when there is one.
bool TF_eDocImpressaoBoleto::GerarBoleto(const std::string& Origem, const std::string& Operacao, int OpcaoValor,
                                         DateTime DataBase, const std::string& Justificativa, bool regerar, bool Enviar,
                                         bool SomenteLinhaDigitavel)
{
    std::vector<std::string> boletos;
    // Titles set this as they pass, so a later title can change what an earlier one chose. A title
    // of a charge kind that issues no slip at billing leaves it as it was.
    bool imprimirAoFinal = false;
    bool resultado = true;
    PreparaSelecao(Origem, OpcaoValor, DataBase);
    Query& L = Q_Impressao_Boleto_Laser;
    VDivergenciaHomologacao = false;
    // Tested before the checks below, which read the first row.
    if (L.IsEmpty())
        Recusa("Não há boletos a serem impressos!");
    ConfereBancoEConta(true);
    InstalaBibliotecasPDF();
    AbreParametros();
    for (; !L.Eof(); L.Next()) {
        // A title that is not approved stops the whole run, unless only the digitable line is
        // wanted. The query turns a missing status into "A", so such titles count as approved.
        if (L.FieldByName("SITUACAO_APROVACAO").AsString() != "A" && !SomenteLinhaDigitavel)
            Recusa("Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!");
        const double titulo = L.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
        bool imprime = true;
        bool envia = Enviar;
        // For a kind of charge that issues no slip at billing, the slip is still made or loaded
        // below; it is merely left out of the print and the mail.
        if (Origem == "A" && Enviar && L.FieldByName("NAO_EMITE_BOLETO_FATURAMENTO").AsInteger() == 1) {
            imprime = false;
            envia = false;
        } else if (FEnviaBoletoApenasSeNaoExistir == 1 && ExisteBoletoGerado(titulo)) {
            // When only missing slips are wanted, a title that already has one is not printed
            // again; envia keeps the caller's choice.
            imprime = false;
            imprimirAoFinal = false;
        } else {
            imprimirAoFinal = true;
        }
        // Only PreencheBoleto fills these three, and a reused slip never gets there; without the
        // reset it would show the data of the previous title.
        V_DadosAgenciaBoleto.clear();
        V_PostoAgencia.clear();
        V_ObservacaoBoleto.clear();
        // A title with a supplier authorization keeps the slip it has, even when regeneration was
        // asked for.
        if (!platform::text::Trim(Texto(L, "SUPPLIER_CODIGO_AUTORIZACAO")).empty())
            regerar = false;
        std::string caminho;
        // With regeneration the stored slip is not looked up, so the empty path leads to a new one
        // below.
        if (!regerar)
            caminho = carregarBoleto(titulo);
        if (!caminho.empty()) {
            // The last setting of the result counts: a reused slip sets it back to true.
            resultado = Operacao != "N" || GerarNotificacaoEnvioBoleto(titulo, envia);
            if (!resultado)
                imprimirAoFinal = false;
        } else {
            // The two flags go by reference: a homologation divergence or a failed notification
            // clears both inside.
            caminho = GeraBoletoTitulo(Origem, OpcaoValor, Justificativa, envia, resultado, imprimirAoFinal);
        }
        // A divergence returns an empty path, which must not reach the merge.
        if (imprime && !caminho.empty())
            boletos.push_back(caminho);
    }
    // Only runs with Faturamento 0 print here; for the others the slips are made and stored but
    // not merged.
    if (imprimirAoFinal && Faturamento == 0)
        resultado = ImprimeBoletosGerados(boletos);
    return resultado;
}

// Steps e to k of a title without a stored slip: its nosso número and range, then the component's
// print, or the engine's PDF stored and notified. The PDF's path; empty on a homologation divergence.
std::string TF_eDocImpressaoBoleto::GeraBoletoTitulo(const std::string& Origem, int OpcaoValor,
                                                     const std::string& Justificativa, bool Envia, bool& Resultado,
                                                     bool& ImprimirAoFinal)
{
    Query& L = Q_Impressao_Boleto_Laser;
    const double titulo = L.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
    VDivergenciaHomologacao = false;
    // Comes first because PreencheBoleto copies the number and reads the agency query that this
    // call leaves open. For a component title the call does not come back.
    NossoNumeroDoTitulo();
    const std::vector<std::string> linhas = PreencheBoleto(OpcaoValor);
    // Read after the fill, as the digitable line is taken from the bar code of the filled title.
    const std::string linhaDigitavel = gbBoleto.CodigoBarra().LinhaDigitavel();
    // Cut to 70 characters, the same limit as the instruction lines stored beside it.
    const std::string localPagamento = platform::text::Copy(gbBoleto.LocalPagamento, 1, 70);
    if (TelaTituloReceber && VerificaHomologacao && VerificaHomologacao(*this)) {
        // a changed homologated configuration generates no slip
        VDivergenciaHomologacao = true;
        // Clearing both flags makes GerarBoleto answer false and skip the final print, unless a
        // later title sets them again.
        Resultado = false;
        ImprimirAoFinal = false;
        if (ImpressaoBoletoPelaTelaTituloReceber)
            return "";
        MessageDlg("Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!",
                   MsgDlgType::Error, mbOK);
        if (MostraDivergenciasHomologacao)
            MostraDivergenciasHomologacao(*this);
        return "";
    }
    std::vector<std::string> mensagem;
    // Writes the file into the private folder. The message list goes in empty and is then stored
    // in MENSAGEM_COMPLETA.
    const std::string caminho = gbBoleto5::GerarPDF(gbBoleto, "X", Origem, mensagem, PastaBoletos(),
                                                    U_Preview::ReportUiPadrao());
    // Must come before the notification: for origin "A" that call gets no path and reads its
    // attachment back from the row stored here.
    Resultado = GravarBoleto(caminho, Origem, mensagem, localPagamento, linhas, linhaDigitavel, Justificativa,
                             L.FieldByName("VALOR").AsFloat(), titulo);
    // Other origins attach the file just written and ignore the answer. For "A" a failed
    // notification also cancels the final print.
    if (Origem != "A") {
        GerarNotificacaoEnvioBoleto(titulo, caminho, Envia);
    } else if (!GerarNotificacaoEnvioBoleto(titulo, Envia)) {
        ImprimirAoFinal = false;
        Resultado = false;
    }
    return caminho;
}

// Steps e to g: the title's bank and accounts, its nosso número and range. A title of the outside
// component is printed by it and ends the run silently: no PDF, no stored row, no later title.
void TF_eDocImpressaoBoleto::NossoNumeroDoTitulo()
{
    Query& L = Q_Impressao_Boleto_Laser;
    Seq_Titulo = L.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
    Codigo_Banco = L.FieldByName("CODIGO_BANCO").AsFloat();
    Banco_Correspondente = L.FieldByName("BANCO_CORRESPONDENTE").AsVariant();
    Seq_Conta_Correspondente = L.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsVariant();
    // Left open on purpose: PreencheBoleto reads the row and closes it, while TCobreBemX opens the
    // query again for itself.
    Q_AgenciaBoleto.Close();
    Q_AgenciaBoleto.ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(L.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsFloat());
    Q_AgenciaBoleto.ParamByName("SEQ_CONTA_CORRESPONDENTE").SetAsFloat(L.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsFloat());
    Q_AgenciaBoleto.Open();
    // The number is drawn first and its range checked afterwards, so the hook sees the state after
    // this title's draw.
    NumeroBoletoTitulo = GerarNossoNumero();
    ConfereFaixaNossoNumero();
    // The ordinary case returns here, and the caller goes on to fill gbBoleto.
    if (L.FieldByName("UTILIZA_COBREBEMX").AsInteger() != 1)
        return;
    // For bank 104 the component gets the number without its first character: "14000123" becomes
    // "4000123". The empty test comes first because there would be nothing to remove.
    if (Codigo_Banco == 104 && !NumeroBoletoTitulo.empty())
        NumeroBoletoTitulo.erase(0, 1);
    // Comes after the adjustment above, since the component copies NumeroBoletoTitulo as it
    // stands.
    ImprimirBoletoCobreBemX();
    platform::db::Abort();
}

// The invoices under key 9 printed, or previewed when Imprimir is 0, from the engine: no stored slip.
void TF_eDocImpressaoBoleto::B_ImpressaoLaserClick(Component*)
{
    Query& L = Q_Impressao_Boleto_Laser;
    L.Close();
    const EstadoConsoleEDoc console = ConsoleEDoc ? ConsoleEDoc() : EstadoConsoleEDoc{};
    // Only the NF-e page leads to the loose-invoice text here, and the console need not be
    // visible; PreparaSelecao also accepts the NFS-e page but asks for a visible console.
    L.SQL().SetText(console.existe && console.paginaNFe ? sql_boleto_avulso : sql_boleto_laser);
    U_TALVO::AtivaBlocoSQL(L, {"CRITERIO-00", "CRITERIO-01"}, false);
    U_TALVO::AtivaBlocoSQL(L, {"CRITERIO-01"}, true);
    L.SQL().Add(" ORDER BY t.nota_saida ");
    // With option 0 the query uses the face value and the title's own due date, so this date does
    // not change the result; the statement still has the parameter.
    L.ParamByName("DATA_BASE").SetAsDateTime(U_TALVO::DataHoraServidor());
    L.ParamByName("OPCAO_VALOR").SetAsInteger(0);
    L.Open();
    if (L.IsEmpty())
        Recusa("Não há boletos a serem impressos!");
    // Here a supplier authorization gives no exemption: bank and account are required.
    ConfereBancoEConta(false);
    InstalaBibliotecasPDF();
    AbreParametros();
    for (L.First(); !L.Eof(); L.Next()) {
        // The same steps as in GerarBoleto, so this path also draws a number per title, and a
        // component title ends the loop after being printed.
        NossoNumeroDoTitulo();
        // The instruction lines it returns are not needed, as nothing is stored on this path.
        PreencheBoleto(0, true);
        if (Imprimir == 1)
            gbBoleto5::Imprimir(gbBoleto);
        else
            gbBoleto5::Visualizar(gbBoleto, U_Preview::ReportUiPadrao());
    }
}

// Fills gbBoleto from the title row, the agency row, the assignor data and the company parameters.
// It returns the eight instruction lines to store, or none for the print button. The order inside
// matters: the bank data comes before the observation, and the observation before the method's
// lines, because each reads what the previous one set.
std::vector<std::string> TF_eDocImpressaoBoleto::PreencheBoleto(int OpcaoValor, bool ImpressaoLaser)
{
    Query& L = Q_Impressao_Boleto_Laser;
    gbCobranca::TgbTitulo& t = gbBoleto;
    using platform::text::Currency;
    const double banco = Codigo_Banco;
    // The configured text wins; failing that, bank 341 has a fixed phrase and the other banks show
    // the customer's city.
    t.LocalPagamento = !L.FieldByName("LOCAL_PAGAMENTO").IsNull() ? Texto(L, "LOCAL_PAGAMENTO")
                       : banco == 341                             ? "APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ"
                                                                  : Texto(L, "CIDADE");
    t.Cedente.LinhaDigitavelRecibPagador = Texto(L, "LINHA_DIGITAVEL_RECIB_PAGADOR");
    t.DataVencimento = L.FieldByName("DATA_VENCIMENTO").AsDateTime();
    t.DataJuliana = Texto(L, "VENCIMENTO_JULIANO");
    t.Parcela = Texto(L, "PARCELA");
    t.TipoIdentificadorBoleto = L.FieldByName("TIPO_IDENTIFICADOR_BOLETO").AsInteger();
    t.CobrancaRegistrada = L.FieldByName("COBRANCA_REGISTRADA").AsInteger();
    // Slips of banks 107 and 741 are drawn under code 237. The local banco keeps the title's own
    // code, and the rules below test that one.
    t.Cedente.ContaBancaria.Banco.SetCodigo(banco == 107 || banco == 741 ? "237" : Texto(L, "CODIGO_BANCO"));
    t.Cedente.Nome = Texto(L, "NOME_CEDENTE").empty() ? Texto(Q_DadosCedente, "CEDENTE") : Texto(L, "NOME_CEDENTE");
    // Bank 604 prints the beneficiary name of the account in place of the name chosen above,
    // though not from the print button.
    if (banco == 604 && !ImpressaoLaser)
        t.Cedente.Nome = Texto(L, "NOME_BENEFICIARIO");
    if (L.FieldByName("IMPRIME_ENDERECO_CEDENTE").AsInteger() == 1)
        t.Cedente.EnderecoCedente = Texto(L, "ENDERECO_CEDENTE");
    t.Cedente.IdentificacaoEmpresa = Texto(L, "IDENTIFICACAO_EMPRESA_COBRANCA");
    t.Cedente.CodigoEmpresaBanco = Texto(L, "CODIGO_EMPRESA_BANCO");
    // The print button takes the nine-digit code and the agreement for every bank.
    const Beneficiario b = BeneficiarioDoBanco(
        ImpressaoLaser ? 0 : banco, {Texto(L, "CODIGO_CEDENTE"), Texto(L, "DIGITO_CEDENTE"), Texto(L, "CODIGO_EMPRESA_BANCO"),
                Texto(L, "CODIGO_CEDENTE_DAYCOVAL"), Texto(L, "DIGITO_CEDENTE_DAYCOVAL"), Texto(L, "OPERACAO_DAYCOVAL")});
    t.Cedente.CodigoCedente = b.codigo;
    t.Cedente.DigitoCodigoCedente = b.digito;
    t.Cedente.CodigoConvenio = b.convenio;
    // Measured on the column itself, since the code chosen above has already been padded to nine
    // digits for this bank.
    t.Cedente.Cedente7posicoes = banco == 104 && gbCobranca::Tamanho(Texto(L, "CODIGO_CEDENTE")) == 7;
    auto& conta = t.Cedente.ContaBancaria;
    conta.NumeroConta = Texto(L, "CONTA_CORRENTE_DEFAULT");
    conta.DigitoConta = Texto(L, "DIGITO_CONTA_CORRENTE_DEFAULT");
    conta.TipoConta = Texto(L, "TIPO_CONTA");
    // ObservacaoDoBanco and LinhasDoMetodo read this field later and treat "320" apart, so it must
    // be set before they run.
    conta.BancoCorrespondente = Texto(L, "BANCO_CORRESPONDENTE");
    conta.UsoBanco = Texto(L, "USO_BANCO_COBRANCA");
    conta.ImprimirDigitoBoleto = L.FieldByName("IMPRIME_DIGITO_VERIFICADOR").AsInteger();
    conta.CIP = Texto(L, "CIP");
    conta.NossoNumeroRegraPadrao = L.FieldByName("NOSSO_NUMERO_REGRA_PADRAO").AsInteger();
    conta.BoletoResponsabilidade = Texto(L, "BOLETO_RESPONSABILIDADE").empty() ? "B" : Texto(L, "BOLETO_RESPONSABILIDADE");
    t.AceiteDocumento = Texto(L, "ACEITE_COBRANCA") == "S" ? gbCobranca::adSim : gbCobranca::adNao;
    // Replaces the agreement set from the beneficiary above, so it has to stay after that
    // assignment.
    if (banco == 246 || banco == 643)
        t.Cedente.CodigoConvenio = Texto(L, "CODIGO_CONVENIO_PAGAMENTO");
    // Bank 453 packs the contract into the identification, at fixed positions counted from 1:
    // "99990112345678" gives type "01", number "1234567" and digit "8".
    if (banco == 453) {
        const std::string id = Texto(L, "IDENTIFICACAO_EMPRESA_COBRANCA");
        conta.TipoContrato = platform::text::Copy(id, 5, 2);
        conta.NumeroContrato = platform::text::Copy(id, 7, 7);
        conta.DigitoContrato = platform::text::Copy(id, 14, 1);
    }
    // With correspondent bank 320 the slip also carries the company's name, document and address.
    // They come from the assignor query, with the postal code cut to 8 characters and the state to
    // 2.
    if (conta.BancoCorrespondente == "320") {
        t.Cedente.RazaoSocial = Texto(Q_DadosCedente, "CEDENTE");
        t.Cedente.NumeroCPFCGC = U_TALVO::FormataNumero15(Texto(Q_DadosCedente, "CGC"));
        t.Cedente.Endereco.Rua = Texto(Q_DadosCedente, "ENDERECO");
        t.Cedente.Endereco.CEP = platform::text::Copy(Texto(Q_DadosCedente, "CEP"), 1, 8);
        t.Cedente.Endereco.Bairro = Texto(Q_DadosCedente, "BAIRRO");
        t.Cedente.Endereco.Cidade = Texto(Q_DadosCedente, "CIDADE");
        t.Cedente.Endereco.Estado = platform::text::Copy(Texto(Q_DadosCedente, "UF"), 1, 2);
    }
    // Tests the code the slip is drawn under. An unregistered slip of 399 carries the assignor's
    // address and its second line.
    if (conta.Banco.Codigo() == "399" && t.CobrancaRegistrada == 0) {
        t.Cedente.Endereco.Rua = Texto(L, "ENDERECO_CEDENTE");
        t.Cedente.Endereco.Complemento = Texto(L, "COMPLEMENTO_CEDENTE");
    }
    // Needs the query that NossoNumeroDoTitulo opened for this same title.
    conta.CodigoAgencia = Texto(Q_AgenciaBoleto, "CODIGO_AGENCIA_DEFAULT");
    conta.DigitoAgencia = Texto(Q_AgenciaBoleto, "DIGITO_AGENCIA_DEFAULT");
    conta.CodigoAgenciaCorrespondente = Texto(Q_AgenciaBoleto, "CODIGO_AGENCIA_CORRESPONDENTE");
    conta.DigitoAgenciaCorrespondente = Texto(Q_AgenciaBoleto, "DIGITO_AGENCIA_CORRESPONDENTE");
    conta.NumeroContaCorrespondente = Texto(Q_AgenciaBoleto, "NUMERO_CONTA_CORRESPONDENTE");
    conta.DigitoContaCorrespondente = Texto(Q_AgenciaBoleto, "DIGITO_CONTA_CORRESPONDENTE");
    conta.PostoAgencia = Texto(Q_AgenciaBoleto, "POSTO_AGENCIA");
    V_PostoAgencia = conta.PostoAgencia;
    // Six parts in a fixed order, the default agency first and then the correspondent's agency and
    // account. An empty part keeps its bar, so positions do not shift.
    V_DadosAgenciaBoleto = conta.CodigoAgencia + "|" + conta.DigitoAgencia + "|" + conta.CodigoAgenciaCorrespondente +
                           "|" + conta.DigitoAgenciaCorrespondente + "|" + conta.NumeroContaCorrespondente + "|" +
                           conta.DigitoContaCorrespondente;
    // Everything needed has been copied; the next title opens the query again with its own
    // accounts.
    Q_AgenciaBoleto.Close();
    t.DataDocumento = L.FieldByName("DATA_EMISSAO").AsDateTime();
    t.NumeroDocumento = U_TALVO::NomeArquivoValido(Texto(L, "NUMERO_TITULO"));
    t.DataProcessamento = platform::text::Now();
    t.NossoNumero = NumeroBoletoTitulo;
    // Passes a real null for a missing CARTEIRA_IMPRESSAO, because Carteira falls back to the bank
    // rules only then.
    t.Carteira = Carteira(banco,
                          L.FieldByName("CARTEIRA_IMPRESSAO").IsNull() ? Variant::Null()
                                                                        : Variant(Texto(L, "CARTEIRA_IMPRESSAO")),
                          Texto(L, "CARTEIRA"), t.CobrancaRegistrada, L.FieldByName("TIPO_COBRANCA_CARTEIRA").AsInteger(),
                          Metodo_Faturamento);
    const double valor = L.FieldByName("VALOR").AsFloat();
    t.ValorDocumento = Currency::FromDouble(valor);
    // Under option 2 the value is already updated to the base date, so no discount and no daily
    // interest are added on top of it.
    if (OpcaoValor != 2) {
        const Currency desconto = Currency::FromDouble(L.FieldByName("VALOR_DESCONTO").AsFloat());
        // These three methods show the discount as an abatement, dated only under "METODO_E"; the
        // others show it as a discount valid up to DATA_DESCONTO.
        if (Metodo_Faturamento == "METODO_C" || Metodo_Faturamento == "METODO_H" || Metodo_Faturamento == "METODO_E") {
            t.ValorAbatimento = desconto;
            if (Metodo_Faturamento == "METODO_E")
                t.DataAbatimento = L.FieldByName("DATA_DESCONTO").AsDateTime();
        } else {
            t.DataDesconto = L.FieldByName("DATA_DESCONTO").AsDateTime();
            t.ValorDesconto = desconto;
        }
        const double mora = L.FieldByName("MORA_DIARIA").AsFloat();
        // MORA_DIARIA is an amount in money, except under "METODO_C", where it is a percentage:
        // 0.1 on a value of 1000 gives 1.00 a day.
        t.ValorMoraJuros = Currency::FromDouble(Calculo_Mora == "METODO_C" ? platform::text::PercentOf(valor, mora) : mora);
    }
    // Must come before LinhasDoMetodo and before the abatement below: it empties the instruction
    // list and sets the flags they both read.
    ObservacaoDoBanco(OpcaoValor);
    // Any kind other than "DM" or "DMI" leaves the field untouched. LinhasDoMetodo runs afterwards
    // and may replace the choice with an invoice kind.
    const std::string especie = platform::text::Trim(Texto(L, "ESPECIE_BOLETO"));
    if (especie == "DM")
        t.EspecieDocumento = gbCobranca::edDuplicataMercantil;
    else if (especie == "DMI")
        t.EspecieDocumento = gbCobranca::edDuplicataMercantialIndicacao;
    LinhasDoMetodo(OpcaoValor, ImpressaoLaser);
    // Added after the method's lines, so that the notice on the updated value closes the list.
    if (OpcaoValor == 2) {
        t.Instrucoes.push_back("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.");
        t.Instrucoes.push_back("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
    }
    t.Sacado.Nome = Texto(L, "NOME_CLIENTE");
    // Anything but "F" counts as a company and has its number formatted; a person's number goes in
    // as the query gives it.
    if (Texto(L, "TIPO_INSCRICAO") != "F") {
        t.Sacado.TipoInscricao = gbCobranca::tiPessoaJuridica;
        t.Sacado.NumeroCPFCGC = U_TALVO::FormataNumero15(Texto(L, "CNPJ_CLIENTE"));
    } else {
        t.Sacado.TipoInscricao = gbCobranca::tiPessoaFisica;
        t.Sacado.NumeroCPFCGC = Texto(L, "CNPJ_CLIENTE");
    }
    t.Sacado.Endereco.Rua = Texto(L, "ENDERECO");
    t.Sacado.Endereco.CEP = platform::text::Copy(Texto(L, "CEP"), 1, 8);
    t.Sacado.Endereco.Bairro = Texto(L, "BAIRRO");
    t.Sacado.Endereco.Cidade = Texto(L, "CIDADE");
    t.Sacado.Endereco.Estado = platform::text::Copy(Texto(L, "UF"), 1, 2);
    const bool descontoNoBoleto = !Q_Parametros.IsEmpty() && Q_Parametros.FieldByName("desconto_abatimento_boleto").AsInteger() == 1;
    // Zero when the company does not show the abatement, or when the observation already had a
    // place for it; the slip would otherwise state it twice.
    t.DescontoAbatimento = Currency::FromDouble(!descontoNoBoleto || ObservacaoValorAbatimento != 0
                                                    ? 0
                                                    : L.FieldByName("DESCONTO_ABATIMENTO").AsFloat());
    // A correspondent bank always brings the guarantor, whatever the account's own setting says.
    if (!L.FieldByName("BANCO_CORRESPONDENTE").IsNull() || L.FieldByName("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1) {
        t.SacadoAvalista.Nome = Texto(L, "SACADOR_AVALISTA");
        t.SacadoAvalista.NumeroCPFCGC = FormataDocumentoAvalista(Texto(L, "SACADOR_AVALISTA_CNPJ"));
    }
    if (!Q_ParametrosFinanceiro.IsEmpty())
        t.ImprimeComprovanteEntrega =
            Q_ParametrosFinanceiro.FieldByName("IMPRIME_COMPROVANTE_ENTREGA").AsInteger() == 1 ? gbCobranca::aSim : gbCobranca::aNao;
    // The print button stores no slip, so the lines for the database are not built.
    if (ImpressaoLaser)
        return {};
    // ObservacaoTitulo is also in Instrucoes, but when it is not blank the lines come from its
    // sentences and the list is not used.
    return LinhasInstrucao(ObservacaoTitulo, t.Instrucoes);
}

// Reads the observation for the current title and leaves the filled text in ObservacaoTitulo with
// its flags beside it. What it returns is the raw text, so callers can tell whether the bank has
// an observation at all, even when filling leaves it empty. PreencheBoleto reaches it through
// ObservacaoDoBanco, TCobreBemX calls it directly.
std::string TF_eDocImpressaoBoleto::ObservacaoBanco(int OpcaoValor)
{
    Query& L = Q_Impressao_Boleto_Laser;
    // Reset on every call; a title without an observation would otherwise keep the text and flags
    // of the previous one.
    ObservacaoTitulo.clear();
    ObservacaoValorAbatimento = 0;
    ObservacaoDiasProtesto = 0;
    GerarObsPadraoVariaveis = 0;
    // A correspondent bank supplies its own observation in place of the title's bank; the account
    // asked about stays the title's default one.
    const bool correspondente = !L.FieldByName("BANCO_CORRESPONDENTE").IsNull();
    Q_Observacao_Banco.Close();
    Q_Observacao_Banco.ParamByName("BANCO").SetAsFloat(L.FieldByName(correspondente ? "BANCO_CORRESPONDENTE" : "CODIGO_BANCO").AsFloat());
    Q_Observacao_Banco.ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(L.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsFloat());
    Q_Observacao_Banco.Open();
    const std::string observacao =
        Q_Observacao_Banco.IsEmpty() ? "" : Q_Observacao_Banco.FieldByName("OBSERVACAO_BOLETO").AsString();
    // Without a text there is nothing to fill, and the lookups below are spared.
    if (!observacao.empty()) {
        GerarObsPadraoVariaveis = Q_Observacao_Banco.FieldByName("GERAR_OBS_PADRAO_VARIAVEIS").AsInteger();
        const double titulo = L.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
        ValoresObservacao v;
        // A lookup the database refuses leaves its placeholders as they are; the fill goes on.
        const auto busca = [titulo](std::initializer_list<const char*> linhas, std::vector<std::optional<std::string>*> destinos) {
            // Only database errors are caught; any other exception still ends the fill.
            try {
                Query q(nullptr, "Q_MarcadorObservacao", "Data_Base");
                q.SQL().AddStrings(linhas);
                q.ParamByName("TITULO").SetAsFloat(titulo);
                q.Open();
                // Destinations follow the order of the selected columns. No row or a null gives an
                // empty text, which removes the placeholder, whereas an error leaves the value
                // unset.
                for (std::size_t i = 0; i < destinos.size(); ++i)
                    *destinos[i] = q.IsEmpty() || q.Fields()[static_cast<int>(i)].IsNull()
                                       ? std::string()
                                       : q.Fields()[static_cast<int>(i)].AsString();
            } catch (const platform::db::engine::OracleError&) {
            }
        };
        // A title may belong to several invoices; MIN settles on the lowest number.
        busca({"SELECT MIN(N.NOTA_SAIDA) FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R",
               "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA",
               " WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO"},
              {&v.nota});
        // The order comes from the relation itself or, when that has none, from its invoice; again
        // the lowest number counts.
        busca({"SELECT MIN(P.NUMERO_PEDIDO) FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R",
               "  LEFT JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA",
               "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NVL(R.SEQUENCIAL_PEDIDO, N.SEQUENCIAL_PEDIDO)",
               " WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO"},
              {&v.pedido});
        // Two columns for two destinations: the customer first, the representative second, which
        // fills "<codigo agente>".
        busca({"SELECT CODIGO_CLIENTE, CODIGO_REPRESENTANTE FROM TALVO_FIN.TITULO_RECEBER",
               " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"},
              {&v.cliente, &v.agente});
        v.gerarPadraoVariaveis = GerarObsPadraoVariaveis;
        v.opcaoValor = OpcaoValor;
        v.descontoAbatimento = L.FieldByName("DESCONTO_ABATIMENTO").AsFloat();
        v.valorMulta = L.FieldByName("VALOR_MULTA").AsFloat();
        v.multa = L.FieldByName("MULTA").AsFloat();
        v.moraDiaria = L.FieldByName("MORA_DIARIA").AsFloat();
        v.percentualMoraDiaria = L.FieldByName("PERCENTUAL_MORA_DIARIA").AsFloat();
        v.valorDesconto = L.FieldByName("VALOR_DESCONTO").AsFloat();
        v.desconto = L.FieldByName("DESCONTO").AsFloat();
        v.diasProtesto = L.FieldByName("DIAS_PROTESTO").AsFloat();
        // Passed on as an explicit null, for which Data writes an empty text.
        v.dataDesconto = L.FieldByName("DATA_DESCONTO").IsNull() ? Variant::Null() : L.FieldByName("DATA_DESCONTO").AsVariant();
        v.dataProtesto = L.FieldByName("DATA_PROTESTO").IsNull() ? Variant::Null() : L.FieldByName("DATA_PROTESTO").AsVariant();
        // Works on the raw text, which is returned unchanged at the end.
        const Observacao o = SubstituiMarcadores(observacao, v);
        ObservacaoTitulo = o.texto;
        ObservacaoValorAbatimento = o.valorAbatimento;
        ObservacaoDiasProtesto = o.diasProtesto;
    }
    Q_Observacao_Banco.Close();
    return observacao;
}

// Starts the instruction list of the slip: it empties the list left by the previous title and puts
// the filled observation in first. LinhasDoMetodo later adds to this list.
void TF_eDocImpressaoBoleto::ObservacaoDoBanco(int OpcaoValor)
{
    gbCobranca::TgbTitulo& t = gbBoleto;
    t.GeraObsevacaoPadraoVariaveis = 0;
    t.Instrucoes.clear();
    // Taken from gbBoleto and not from the query, so PreencheBoleto must have set the
    // correspondent bank already.
    const std::string correspondente = t.Cedente.ContaBancaria.BancoCorrespondente;
    V_ObservacaoBoleto = ObservacaoBanco(OpcaoValor);
    if (!V_ObservacaoBoleto.empty()) {
        // A blank line sets the observation apart, except with correspondent bank 320.
        if (correspondente != "320")
            t.Instrucoes.push_back("  ");
        t.GeraObsevacaoPadraoVariaveis = GerarObsPadraoVariaveis;
        t.Instrucoes.push_back(ObservacaoTitulo);
    }
}

// Appends the fixed lines of the calculation method in use. "METODO_B" counts only for local
// company 1, "METODO_E" only when the bank has no observation, and "METODO_H" only for bank 107;
// in every other case nothing is added.
void TF_eDocImpressaoBoleto::LinhasDoMetodo(int OpcaoValor, bool ImpressaoLaser)
{
    Query& L = Q_Impressao_Boleto_Laser;
    gbCobranca::TgbTitulo& t = gbBoleto;
    const double banco = L.FieldByName("CODIGO_BANCO").AsFloat();
    const double valor = L.FieldByName("VALOR").AsFloat();
    const double multa = L.FieldByName("MULTA").AsFloat();
    // The bank's observation counts as added even when its placeholders leave nothing of it.
    const bool comObservacao = !V_ObservacaoBoleto.empty();
    auto& linhas = t.Instrucoes;
    // A fine of 2 reads "Apos o vencimento cobrar 2%". Only the "METODO_E" lines use this text.
    const std::string multaTexto = "Apos o vencimento cobrar " + Numero(multa) + "%";
    // The protest term depends on the value compared in cents: 300.01 gets 5 days, while 300.00
    // and below get 20.
    if (Metodo_Faturamento == "METODO_B" && L.FieldByName("EMPRESA_LOCAL").AsFloat() == 1) {
        // The print button leaves out the protest line and its spacer.
        if (!ImpressaoLaser)
            linhas.insert(linhas.end(), {"  ", platform::text::CompareCents(valor, 300) > 0 ? "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"
                                                           : "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"});
        linhas.insert(linhas.end(), {"  ", "C.N.P.J./CEDENTE - " + Texto(Q_DadosCedente, "CGC"), "  "});
        // Two blank lines stand in for the missing observation.
        if (!comObservacao)
            linhas.insert(linhas.end(), {"  ", "  "});
        // Closes with the customer and representative pair and the invoice number, printed without
        // decimals.
        linhas.push_back("(" + Texto(L, "CODIGO_CLIENTE_REPRESENTANTE") + ") (NF: " +
                         platform::text::FormatFloat("0", L.FieldByName("NOTA_SAIDA").AsFloat()) + ")");
    } else if (Metodo_Faturamento == "METODO_E" && !comObservacao) {
        if (banco == 453) {
            t.EspecieDocumento = gbCobranca::edFatura;
            // Under option 2 the fine is already in the updated value, so its line is left out;
            // the same test returns in the other cases below.
            if (OpcaoValor != 2)
                linhas.push_back(multaTexto);
            linhas.push_back("Sujeito a protesto apos 05 dias do vencimento");
        } else if (t.Cedente.ContaBancaria.BancoCorrespondente != "320") {
            t.EspecieDocumento = gbCobranca::edFatura;
            // Bank 1 has its kind set to invoice but gets no text lines.
            if (banco != 1) {
                if (OpcaoValor != 2)
                    linhas.push_back(multaTexto);
                linhas.push_back("***Ordem de pagamento nao quita o boleto***");
                if (ObservacaoDiasProtesto == 0)
                    linhas.push_back("Sujeito a protesto apos 03 dias do vencimento");
            }
        }
    } else if (Metodo_Faturamento == "METODO_H" && banco == 107) {
        // Replaces the kind PreencheBoleto took from ESPECIE_BOLETO, as the two "METODO_E" cases
        // above do.
        t.EspecieDocumento = gbCobranca::edFatura;
        if (OpcaoValor != 2)
            linhas.push_back("Após o vencimento cobrar R$" +
                             platform::text::FormatFloat(",0.00", platform::db::engine::DecimalProduct(valor, multa)) +
                             " diários, referentes a mora.");
        linhas.push_back("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
    }
}

// The draw joins whatever transaction the caller has open and never ends it: a failed draw is
// undone alone (the block runs in its own savepoint) and the caller's work stays as it was.
std::string TF_eDocImpressaoBoleto::GerarNossoNumero()
{
    const double titulo = Q_Impressao_Boleto_Laser.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
    // A query of its own, so the title query keeps its open row while the number is drawn.
    Query bloco(nullptr, "Q_GeraNossoNumero", "Data_Base");
    bloco.SQL().AddStrings({"BEGIN", "  talvo_fin.pkg_titulo_receber.geranossonumero(:p_sequencial_titulo_receber);", "END;"});
    bloco.ParamByName("p_sequencial_titulo_receber").SetAsFloat(titulo);
    bloco.ExecSQL();
    // The procedure has no output parameter; the number is read back from the title's row after
    // the block has run.
    const Variant numero = U_TALVO::RetornaCampo("TALVO_FIN.TITULO_RECEBER", "NUMERO_TITULO_BANCO",
                                                 "SEQUENCIAL_TITULO_RECEBER", "", Variant(titulo));
    // A null number becomes an empty text, which TCobreBemX later refuses.
    return numero.IsNull() ? "" : numero.AsString();
}

// Asks only whether a stored row exists, without reading the PDF. GerarBoleto uses it when slips
// are wanted just for titles that have none.
bool TF_eDocImpressaoBoleto::ExisteBoletoGerado(double SequencialTitulo)
{
    return !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_FIN.TITULO_RECEBER_BOLETO",
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"},
                                   {{"TITULO", Variant(SequencialTitulo)}})
                .IsNull();
}

// Only a title without a stored slip gives an empty path: a read or write error passes on, so
// that it never leads to a second nosso número for the title.
std::string TF_eDocImpressaoBoleto::carregarBoleto(double SequencialTitulo)
{
    Query Q(nullptr, "Q_CarregaBoleto", "Data_Base");
    // Two slips stored in the same second: the later one comes first.
    Q.SQL().AddStrings({"SELECT NOME_ARQUIVO, BOLETO_IMPRESSO FROM TALVO_FIN.TITULO_RECEBER_BOLETO",
                        " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO",
                        " ORDER BY DATA_CRIACAO DESC, ID_TITULO_RECEBER_BOLETO DESC"});
    Q.ParamByName("TITULO").SetAsFloat(SequencialTitulo);
    Q.Open();
    // The empty path is the signal for GerarBoleto to make a new slip.
    if (Q.IsEmpty())
        return "";
    // The stored name names a file in the temporary folder, never a path.
    const std::string armazenado = platform::text::Trim(Q.FieldByName("NOME_ARQUIVO").AsString());
    // A row without a name gets a fresh one from the title and the current time.
    const std::string nome = armazenado.empty() ? BuildBoletoPdfName(SequencialTitulo, platform::text::Now())
                                                : U_Titulo_Receber_Novo_Detalhe::NomeArquivoBoleto(armazenado);
    const std::string caminho = PastaBoletos() + nome;
    // The file is created before any content is written; the stream below then only truncates and
    // fills it.
    gbBoleto5::CriarArquivoPrivado(caminho);
    std::ofstream arquivo(caminho, std::ios::binary | std::ios::trunc);
    const std::string bytes = Q.FieldByName("BOLETO_IMPRESSO").AsString();
    // The PDF is binary and may hold zero bytes, so it is written by its size and not as a
    // terminated text.
    arquivo.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One test covers both steps: a stream that could not be opened is still in error after the
    // write.
    if (!arquivo)
        throw std::runtime_error("Não foi possível gravar o boleto em " + caminho);
    return caminho;
}

// Stores the finished PDF in one of two places. With ID_SERASA_PEFIN_ITEM set it overwrites that
// item's slip; otherwise it adds a row for the title and records the digitable line on the title.
// Earlier rows are kept, and carregarBoleto takes the newest. It answers true or throws; it has no
// false.
bool TF_eDocImpressaoBoleto::GravarBoleto(const std::string& Caminho, const std::string& Origem,
                                          const std::vector<std::string>& Mensagem, const std::string& LocalPagamento,
                                          const std::vector<std::string>& Linhas, const std::string& LinhaDigitavel,
                                          const std::string& Justificativa, double Valor, double SequencialTitulo)
{
    std::ifstream arquivo(Caminho, std::ios::binary);
    if (!arquivo)
        throw std::runtime_error("Não foi possível ler o boleto " + Caminho);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    std::string completa;
    // The separator is added only once there is text before it, so the result does not begin with
    // a line break.
    for (const auto& linha : Mensagem)
        completa += (completa.empty() ? "" : "\n") + linha;
    // Only the file name is stored; the private folder differs from run to run.
    const std::string nome = std::filesystem::path(Caminho).filename().string();
    Query Q(nullptr, "Q_GravaBoleto", "Data_Base");
    // The update names neither the origin, the value, the messages nor the justification, so those
    // arguments are not used in this branch.
    if (ID_SERASA_PEFIN_ITEM != 0) {
        Q.SQL().AddStrings({"UPDATE TALVO_FIN.SERASA_PEFIN_ITEM SET BOLETO_IMPRESSO = :BOLETO, NOME_ARQUIVO = :NOME,",
                            "       LINHA_DIGITAVEL = :LINHA_DIGITAVEL, LINHA_INSTRUCAO_1 = :L1, LINHA_INSTRUCAO_2 = :L2,",
                            "       LINHA_INSTRUCAO_3 = :L3, LINHA_INSTRUCAO_4 = :L4, LINHA_INSTRUCAO_5 = :L5,",
                            "       LINHA_INSTRUCAO_6 = :L6, LINHA_INSTRUCAO_7 = :L7, LINHA_INSTRUCAO_8 = :L8,",
                            "       LOCAL_PAGAMENTO = :LOCAL_PAGAMENTO",
                            " WHERE ID_SERASA_PEFIN_ITEM = :ID"});
        Q.ParamByName("LINHA_DIGITAVEL").SetAsString(LinhaDigitavel);
        Q.ParamByName("LOCAL_PAGAMENTO").SetAsString(LocalPagamento);
        Q.ParamByName("ID").SetAsFloat(ID_SERASA_PEFIN_ITEM);
    } else {
        Q.SQL().AddStrings({"INSERT INTO TALVO_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,",
                            "       NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO,",
                            "       LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2, LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4,",
                            "       LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6, LINHA_INSTRUCAO_7, LINHA_INSTRUCAO_8,",
                            "       MENSAGEM_COMPLETA, JUSTIFICATIVA)",
                            "VALUES (TALVO_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :TITULO, :NOME, :BOLETO, USER, SYSDATE,",
                            "       :ORIGEM, :VALOR, :L1, :L2, :L3, :L4, :L5, :L6, :L7, :L8, :MENSAGEM, :JUSTIFICATIVA)"});
        Q.ParamByName("TITULO").SetAsFloat(SequencialTitulo);
        Q.ParamByName("ORIGEM").SetAsString(Origem);
        Q.ParamByName("VALOR").SetAsFloat(Valor);
        Q.ParamByName("MENSAGEM").SetAsString(completa);
        Q.ParamByName("JUSTIFICATIVA").SetAsString(Justificativa);
    }
    // From here on the parameters belong to both statements; a change to either one must keep
    // NOME, BOLETO and L1 to L8.
    Q.ParamByName("NOME").SetAsString(nome);
    Q.ParamByName("BOLETO").SetAsBlob(bytes);
    // Missing lines are bound as empty text, so all eight parameters have a value even when fewer
    // lines come in.
    for (std::size_t i = 0; i < 8; ++i)
        Q.ParamByName("L" + std::to_string(i + 1)).SetAsString(i < Linhas.size() ? Linhas[i] : "");
    Q.ExecSQL();
    // The item's own update already carries the digitable line, and the title is left unchanged in
    // that case.
    if (ID_SERASA_PEFIN_ITEM == 0) {
        Query linha(nullptr, "Q_GravaLinhaDigitavel", "Data_Base");
        linha.SQL().AddStrings({"UPDATE TALVO_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO = :LINHA_DIGITAVEL",
                                " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"});
        linha.ParamByName("LINHA_DIGITAVEL").SetAsString(LinhaDigitavel);
        linha.ParamByName("TITULO").SetAsFloat(SequencialTitulo);
        linha.ExecSQL();
    }
    return true;
}

// Shows or prints the stored slip again without making a new one; a title without a stored slip
// answers false.
bool TF_eDocImpressaoBoleto::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar)
{
    try {
        const std::string caminho = carregarBoleto(SequencialTitulo);
        if (caminho.empty())
            return false;
        // The viewer's or printer's own answer is passed on, so true needs both a stored slip and
        // a successful start.
        return Visualizar ? U_TALVO::AbreArquivo(caminho) : U_TALVO::ImprimeArquivo(caminho);
    } catch (const std::exception&) {
        return false;  // a reprint that fails answers false, as its callers expect
    }
}

// Merges the collected files into one PDF, then opens or prints it. With nothing to print, the
// title screen gets false, while other callers see a message and get true, as this is not counted
// as a failure.
bool TF_eDocImpressaoBoleto::ImprimeBoletosGerados(const std::vector<std::string>& Boletos)
{
    try {
        // The user's own setting: "V" opens the merged file instead of printing it. A user without
        // a row, or with a null, follows Imprimir alone.
        const Variant modo = U_TALVO::PrimeiroValor({"SELECT MODO_EMISSAO_DOCUMENTO_EDOC FROM TALVO_RH.FUNCIONARIO",
                                                     " WHERE TRIM(USERNAME) = TRIM(USER)"});
        // The merge is written beside the slips, in their private folder (a name under the temporary folder).
        const std::string merge = (std::filesystem::path(PastaBoletos()).parent_path().filename() / "Merge.pdf").string();
        // An empty list does not reach the merge; an empty path from either side ends in the same
        // message below.
        const std::string caminho = Boletos.empty() ? "" : U_TALVO::JuntaArquivosPDF(Boletos, merge);
        if (caminho.empty()) {
            if (ImpressaoBoletoPelaTelaTituloReceber)
                return false;
            MessageDlg("Nenhum Boleto a Ser Impresso!", MsgDlgType::Information, mbOK);
            return true;
        }
        // The merged file holds the same data as the slips, so access is cut to its owner before
        // it is opened or printed.
        std::filesystem::permissions(caminho, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // Either condition is enough to open the file: the user's "V" or Imprimir at 0.
        if ((!modo.IsNull() && modo.AsString() == "V") || Imprimir == 0)
            U_TALVO::AbreArquivo(caminho);
        else
            U_TALVO::ImprimeArquivo(caminho);
        return true;
    } catch (const std::exception&) {
        return false;  // the final print of a run answers false on any error
    }
}

// For slips already stored: the empty path makes the full version load the attachment from the
// database.
bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar)
{
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, "", Enviar);
}

// Prepares and sends the mail for one title's slip. True covers both sent and nothing to do, such
// as sending switched off by the caller or the company. False means that missing addresses were
// just reported or that the sending itself failed, and in a run of origin "A" it cancels the final
// print.
bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const std::string& Caminho, bool Enviar)
{
    if (!Enviar)
        return true;
    const Variant envia = U_TALVO::PrimeiroValor({"SELECT P.ENVIAR_EMAIL_BOLETO FROM TALVO_FIN.TITULO_RECEBER T",
                                                  "  JOIN TALVO_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
                                                  " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO"},
                                                 {{"TITULO", Variant(SequencialTitulo)}});
    // A company that does not mail its slips is no error; the print goes on.
    if (envia.IsNull() || envia.AsFloat() != 1)
        return true;
    qryDadosEmail.Close();
    qryDadosEmail.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(SequencialTitulo);
    qryDadosEmail.Open();
    const EstadoConsoleEDoc console = ConsoleEDoc ? ConsoleEDoc() : EstadoConsoleEDoc{};
    // The company wants mail, yet one of the strict joins found nothing. The log is preferred,
    // then an exception for the title screen, then a dialog.
    if (qryDadosEmail.IsEmpty()) {
        if (console.existe && ExibirLogEDoc)
            ExibirLogEDoc("Esta empresa não está com parâmetros de Notificação configurados.", clRed);
        else if (ImpressaoBoletoPelaTelaTituloReceber)
            throw std::runtime_error("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.");
        else
            MessageDlg("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.", MsgDlgType::Warning, mbOK);
        // The missing setup has been reported but does not hold back the slip.
        return true;
    }
    Query& D = qryDadosEmail;
    const std::string destinatarios = FindEntidadeEmails(D.FieldByName("ID_ENTIDADE").AsVariant());
    U_Notify::TNotificacoes n;
    // Key and table together tie the notification to the title.
    n.chave = Variant(SequencialTitulo);
    n.tabela = Variant(std::string("TALVO_FIN.TITULO_RECEBER"));
    n.remetente = D.FieldByName("REMETENTE_DEFAULT").AsVariant();
    n.destinatario = Variant(destinatarios);
    n.assunto = D.FieldByName("ASSUNTO").AsVariant();
    n.mensagem = D.FieldByName("MENSAGEM").AsVariant();
    n.nome = D.FieldByName("RAZAO_SOCIAL").AsVariant();
    n.codigoEmpresa = D.FieldByName("CODIGO_EMPRESA").AsVariant();
    n.idProcesso = D.FieldByName("ID_PROCESSO_NOTIFICACAO").AsVariant();
    n.Entidade.idEntidade = D.FieldByName("ID_ENTIDADE").AsVariant();
    // Each pair names a tag and the column that fills it. They mostly match, but the customer's
    // name comes from the plain RAZAO_SOCIAL.
    const std::pair<const char*, const char*> tags[] = {
        {"<EMPRESA_CNPJ>", "EMPRESA_CNPJ"},       {"<EMPRESA_RAZAO_SOCIAL>", "EMPRESA_RAZAO_SOCIAL"},
        {"<EMPRESA_ENDERECO>", "EMPRESA_ENDERECO"}, {"<EMPRESA_CEP>", "EMPRESA_CEP"},
        {"<EMPRESA_UF>", "EMPRESA_UF"},           {"<EMPRESA_CIDADE>", "EMPRESA_CIDADE"},
        {"<CLIENTE_CNPJ>", "CLIENTE_CNPJ"},       {"<CLIENTE_RAZAO_SOCIAL>", "RAZAO_SOCIAL"}};
    for (const auto& [tag, campo] : tags)
        n.Entidade.adicionarTag(Variant(std::string(tag)), Variant(D.FieldByName(campo).AsString()));
    // None of these balances and lists is worked out for a slip, so the tags are registered with
    // empty text.
    for (const char* vazio : {"<CLIENTE_LISTA_ATRASADOS>", "<CLIENTE_TOTAL_ATRASADOS>", "<CLIENTE_LISTA_VENCER>",
                              "<CLIENTE_TOTAL_VENCER>", "<CLIENTE_LISTA_ABERTOS>", "<CLIENTE_TOTAL_ABERTOS>",
                              "<CLIENTE_LIMITE_CREDITO>", "<CLIENTE_SALDO_LIMITE_CREDITO>"})
        n.Entidade.adicionarTag(Variant(std::string(vazio)), Variant(std::string()));
    n.Entidade.adicionarTag(Variant(std::string("<TITULO_DATA_VENCIMENTO>")),
                            Variant(D.FieldByName("DATA_VENCIMENTO").IsNull()
                                        ? std::string()
                                        : platform::text::DateToStr(D.FieldByName("DATA_VENCIMENTO").AsDateTime())));
    n.Entidade.adicionarTag(Variant(std::string("<TITULO_NUMERO_NOTA>")), Variant(D.FieldByName("NOTA_SAIDA").AsString()));
    // A slip just written is attached from its path; otherwise the newest stored one is written to
    // the private folder first.
    const std::string anexo = Caminho.empty() ? carregarBoleto(SequencialTitulo) : Caminho;
    // Without a slip the notification goes on with no attachment and no attachment tag.
    if (!anexo.empty()) {
        U_Notify::TAnexo a;
        a.nomeArquivo = std::filesystem::path(anexo).filename().string();
        a.caminhoArquivo = anexo;
        a.tamanhoArquivo = U_Notify::getTamanhoArquivoFormatado(anexo);
        n.ListaAnexos.push_back(a);
        n.Entidade.adicionarTag(Variant(std::string("<LISTA_ANEXO>")), Variant(a.nomeArquivo));
    }
    const std::string remetente = platform::text::Trim(D.FieldByName("REMETENTE_DEFAULT").AsString());
    // Both a sender and a recipient are needed. The notification is moved into the list, so n must
    // not be used after this point.
    if (!platform::text::Trim(destinatarios).empty() && !remetente.empty()) {
        std::vector<U_Notify::TNotificacoes> lista{std::move(n)};
        return U_Notify::notificar(lista);
    }
    // Missing addresses are reported once per form, to the console's log; later titles pass silently.
    if (AvisoNotificacaoExibido || !console.existe || !ExibirLogEDoc)
        return true;
    // Looks up the document number and series only to name the invoice in the log lines below.
    Query nfe(nullptr, "Q_NFeTitulo", "Data_Base");
    nfe.SQL().AddStrings({"SELECT F.NUMERO_DOCUMENTO, F.SERIE FROM TALVO_FIN.TITULO_RECEBER T",
                          "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA",
                          "  JOIN TALVO_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL",
                          " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO AND N.SITUACAO = 'I' AND F.SITUACAO = 'A'"});
    nfe.ParamByName("TITULO").SetAsFloat(SequencialTitulo);
    nfe.Open();
    const std::string documento =
        Texto(nfe, "NUMERO_DOCUMENTO") + " série " + (nfe.IsEmpty() ? std::string() : Texto(nfe, "SERIE"));
    // The two tests are independent, so one title can log both lines.
    if (remetente.empty())
        ExibirLogEDoc("É necessário informar o email do remetente(Processo Notificação 1) para a NFe " + documento, clRed);
    if (platform::text::Trim(destinatarios).empty())
        ExibirLogEDoc("É necessário informar o email do destinatário(Grupo Financeiro dos emails da Entidade) para a NFe " +
                          documento,
                      clRed);
    // Set after the first report; for later titles without an address the test above then answers
    // true, and only this first one answers false.
    AvisoNotificacaoExibido = true;
    return false;
}

// Joins the entity's addresses with semicolons: two rows "a" and "b" give "a;b". No address gives
// an empty text, which the caller takes as a missing recipient.
std::string TF_eDocImpressaoBoleto::FindEntidadeEmails(const Variant& idEntidade)
{
    qryEntidade.Close();
    qryEntidade.ParamByName("id_entidade").SetValue(idEntidade);
    qryEntidade.Open();
    if (qryEntidade.IsEmpty())
        return "";
    // The dash marks that no address has been taken yet, so that the first one goes in without a
    // semicolon.
    std::string emails = "-";
    for (qryEntidade.First(); !qryEntidade.Eof(); qryEntidade.Next())
        emails = emails == "-" ? qryEntidade.FieldByName("email").AsString()
                               : emails + ";" + qryEntidade.FieldByName("email").AsString();
    return emails;
}

// The order is fixed: the account first, then the document, then the print. Either of the first
// two can refuse the title, and then nothing is printed.
void TF_eDocImpressaoBoleto::ImprimirBoletoCobreBemX()
{
    CobreBemX->ConfigurarContaCobreBemX(*this);
    CobreBemX->PreencherDocumentoCobreBemX(*this);
    CobreBemX->ImprimeBoletosSemPreview();
}

// Fills the component's account and the bank part of its document from the title row and the
// financial parameters. It needs AbreParametros to have run, and refuses the title when no image
// folder is configured.
void TCobreBemX::ConfigurarContaCobreBemX(TF_eDocImpressaoBoleto& Form)
{
    Query& L = Form.Q_Impressao_Boleto_Laser;
    Query& P = Form.Q_ParametrosFinanceiro;
    if (P.IsEmpty() || P.FieldByName("CAMINHO_IMAGENS_COBREBEMX").IsNull()) {
        if (Form.ImpressaoBoletoPelaTelaTituloReceber)
            throw std::runtime_error("É necessário informar o caminho das imagens nos Parâmetros Financeiro!");
        Form.Recusa("É necessário informar o caminho das imagens nos Parâmetros Financeiro! ");
    }
    Query& A = Form.Q_AgenciaBoleto;
    // Opened again here with the same two accounts, and closed once the agency is read, because
    // PreencheBoleto does not run for these titles.
    A.Close();
    A.ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(L.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsFloat());
    A.ParamByName("SEQ_CONTA_CORRESPONDENTE").SetAsFloat(L.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsFloat());
    A.Open();
    auto& conta = Documento.Cedente.ContaBancaria;
    conta.Banco.SetCodigo(Texto(L, "CODIGO_BANCO"));
    conta.CodigoAgencia = Texto(A, "CODIGO_AGENCIA_DEFAULT");
    // The digit is joined only when there is one: agency "1234" with digit "5" gives "1234-5",
    // without a digit just "1234".
    if (!platform::text::Trim(Texto(A, "DIGITO_AGENCIA_DEFAULT")).empty())
        conta.CodigoAgencia += "-" + Texto(A, "DIGITO_AGENCIA_DEFAULT");
    A.Close();
    conta.NumeroConta = Texto(L, "CONTA_CORRENTE_DEFAULT");
    conta.DigitoConta = Texto(L, "DIGITO_CONTA_CORRENTE_DEFAULT");
    Conta.NumeroContaCorrente = conta.NumeroConta + "-" + conta.DigitoConta;
    // Uses the code the title query formats with its own function, not the padding rules of
    // BeneficiarioDoBanco.
    Documento.Cedente.CodigoCedente = platform::text::Trim(Texto(L, "CODIGO_CEDENTE_FORMATADO"));
    Documento.Cedente.Nome = Texto(L, "NOME_EMPRESA");
    Documento.Carteira = Texto(L, "CARTEIRA");
    // The document brings its own nosso número; the account's range is a fixed one.
    Conta.InicioNossoNumero = "1";
    Conta.FimNossoNumero = "4";
    Conta.ProximoNossoNumero = "2";
    // Mail is never sent by the component (no sending form, no mail per document): local defaults.
    Conta.SMTPServidor = "localhost";
    Conta.SMTPPorta = 25;
    Conta.SMTPUsuario.clear();
    Conta.SMTPSenha.clear();
    Conta.URLImagensCodigoBarras.clear();
    Conta.URLLogotipo.clear();
    Conta.Assunto = "Boleto de Cobrança";
    Conta.EmailFromEndereco = Texto(L, "EMAIL_FINANCEIRO");
    Conta.EmailFromNome = Texto(L, "NOME_EMPRESA");
    Conta.FormaEnvio = 0;
    // The form's field is a working value: first the image folder, then the full path of the
    // banner, which is what it still holds afterwards.
    Form.CaminhoExe = P.FieldByName("CAMINHO_IMAGENS_COBREBEMX").AsString();
    // The empty test must come first, as back() on an empty text is undefined. A folder without a
    // closing backslash gets one, so that file names can be appended.
    if (Form.CaminhoExe.empty() || Form.CaminhoExe.back() != '\\')
        Form.CaminhoExe += "\\";
    // Copied before the next line turns the same field into the banner's path.
    Conta.CaminhoImagensCodigoBarras = Form.CaminhoExe;
    Form.CaminhoExe += "BannerCBX.gif";
    Conta.ArquivoLogotipo = Form.CaminhoExe;
    Conta.MargemSuperior = 3;
}

// Fills the component's document with the title's data. It mirrors PreencheBoleto in a shorter
// form, and ends by refusing a title without a usable number.
void TCobreBemX::PreencherDocumentoCobreBemX(TF_eDocImpressaoBoleto& Form)
{
    using platform::text::Currency;
    Query& L = Form.Q_Impressao_Boleto_Laser;
    gbCobranca::TgbTitulo& d = Documento;
    // A bank may have its own HTML receipt, which then comes with the personalized layout; without
    // one the standard layout is used.
    const Variant html = U_TALVO::PrimeiroValor(
        {"SELECT B.HTML_BOLETO_COBREBEMX FROM TALVO_FIN.BANCO B WHERE B.CODIGO_BANCO = :BANCO AND B.HTML_BOLETO_COBREBEMX IS NOT NULL"},
        {{"BANCO", L.FieldByName("CODIGO_BANCO").AsVariant()}});
    if (!html.IsNull()) {
        Conta.LayoutBoleto = "PadraoReciboPersonalizado";
        Conta.HTMLReciboPersonalizado = html.AsString();
    } else {
        Conta.LayoutBoleto = "CarnetReciboTopo";
    }
    d.NumeroDocumento = U_TALVO::NomeArquivoValido(Texto(L, "NUMERO_DOCUMENTO"));
    d.Sacado.Nome = Texto(L, "NOME_CLIENTE");
    d.Sacado.TipoInscricao = Texto(L, "TIPO_INSCRICAO") != "F" ? gbCobranca::tiPessoaJuridica : gbCobranca::tiPessoaFisica;
    d.Sacado.NumeroCPFCGC = Texto(L, "CNPJ_CLIENTE");
    d.Sacado.Endereco.Rua = Texto(L, "ENDERECO");
    d.Sacado.Endereco.Bairro = Texto(L, "BAIRRO");
    d.Sacado.Endereco.Cidade = Texto(L, "CIDADE");
    d.Sacado.Endereco.Estado = Texto(L, "UF");
    d.Sacado.Endereco.CEP = Texto(L, "CEP");
    // The component's document is dated today, whereas PreencheBoleto takes the title's issue
    // date.
    d.DataDocumento = platform::text::Today();
    if (!L.FieldByName("DATA_VENCIMENTO").IsNull())
        d.DataVencimento = L.FieldByName("DATA_VENCIMENTO").AsDateTime();
    d.DataProcessamento = platform::text::Today();
    const double valor = L.FieldByName("VALOR").AsFloat();
    d.ValorDocumento = Currency::FromDouble(valor);
    // The component's daily interest: a value, or under "METODO_C" a percentage of the value; the
    // percentage is kept (the component's later zero is not passed on).
    const double mora = L.FieldByName("MORA_DIARIA").AsFloat();
    d.ValorMoraJuros =
        Currency::FromDouble(Form.Calculo_Mora == "METODO_C" ? platform::text::PercentOf(valor, mora) : mora);
    const double multa = L.FieldByName("MULTA").AsFloat();
    // The same MULTA is an amount or a percentage depending on Calculo_Multa, so one of the two
    // fields gets it and the other is 0. A fine of 2 means 2 percent under "METODO_A" and an
    // amount of 2 otherwise.
    Conta.ValorMultaAtraso = Form.Calculo_Multa != "METODO_A" ? multa : 0;
    Conta.PercentualMultaAtraso = Form.Calculo_Multa == "METODO_A" ? multa : 0;
    // Must run before the discount below, which depends on the abatement flag it sets. Option 0
    // matches the face value these titles are printed with when the print button or
    // GerenciarGeracaoBoleto starts the run.
    const std::string observacao = Form.ObservacaoBanco(0);
    const bool descontoNoBoleto =
        !Form.Q_Parametros.IsEmpty() && Form.Q_Parametros.FieldByName("desconto_abatimento_boleto").AsInteger() == 1;
    // The same rule as in PreencheBoleto, but here the abatement goes into the discount field.
    d.ValorDesconto = Currency::FromDouble(!descontoNoBoleto || Form.ObservacaoValorAbatimento != 0
                                               ? 0
                                               : L.FieldByName("DESCONTO_ABATIMENTO").AsFloat());
    Conta.ValorOutrosAcrescimos = 0;
    // The document lives on between titles, so the instructions of the previous one have to go.
    d.Instrucoes.clear();
    if (!observacao.empty())
        d.Instrucoes.push_back(Form.ObservacaoTitulo);
    Conta.InstrucoesCaixa = observacao.empty() ? "" : Form.ObservacaoTitulo;
    Conta.NomeEmailSacado = d.Sacado.Nome;
    Conta.EnderecoEmailSacado.clear();
    // All three outputs of the account are switched off; the caller starts the print itself in the
    // next step.
    Conta.Imprime = Conta.EnviaEmail = Conta.GravaRemessa = false;
    d.NossoNumero = Form.NumeroBoletoTitulo;
    // Refuses an empty number, one that is zero, and one that is not numeric, for which the
    // conversion falls back to 0. This is the last stop before printing.
    if (d.NossoNumero.empty() || platform::text::StrToFloatDef(d.NossoNumero, 0) == 0)
        Form.Recusa("Nosso Número em branco ou Inválido (" + d.NossoNumero + ")");
}

// Prints the document at once, without showing it; both steps before it must have filled Documento
// for this title.
void TCobreBemX::ImprimeBoletosSemPreview()
{
    gbBoleto5::Imprimir(Documento);
}
