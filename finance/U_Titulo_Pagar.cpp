/*
 * Lists the payables of TALVO_FIN.TITULO_PAGAR in a searchable grid and lets the user create,
 * change, delete and print them or request cheques for them. One query, Q_TituloPagar, carries it
 * all: a search restores the SQL text saved in FormCreate, sets the parameters and opens it, and
 * the BeforeOpen handler then switches on the criterion blocks that fit the parameters and the
 * typed content. The detail form edits through the same dataset, so the dataset's events here fill
 * in defaults, check a post and refuse deletions, stopping with a message and an abort. FormCreate
 * has to run before a search or an edit, because it saves the SQL text and creates the detail
 * form.
 */
#include "finance/U_Titulo_Pagar.h"

#include "core/C_Global_Form.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "finance/U_Relatorio_Solicitacao_Cheque.h"
#include "finance/U_Titulo_Pagar_DataPagamento.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <cmath>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;

// Assigned by TitulosPagar just before the window is shown modally.
ComponentRef<TF_Titulo_Pagar> F_Titulo_Pagar;

namespace U_Titulo_Pagar {

// Stays empty until another module registers a function, so callers test the hook before calling
// it. Being constinit, it is set up at compile time and can be registered from another unit's
// static initialisation without an order problem.
constinit platform::component::Hook<std::optional<NotaEntradaAtual>()> NotaEntradaDetalhe;

// The hook is tested first, because an unregistered hook must not be called. A registered one may
// still answer with no invoice, which counts as none.
bool NotaEntradaDetalheExiste() { return NotaEntradaDetalhe && NotaEntradaDetalhe().has_value(); }

// The position in this table is the number of the criterion block in the SQL and the index in
// ComboBox1: Data_Emissao is entry 6, so it switches on CRITERIO-06 and fills the parameter
// DATA_EMISSAO. Adding or moving an entry means renumbering the blocks too. Entry 1, the title's
// key, is also addressed by its number in AtivaCriterios. The last value tells whether the field
// is offered the comparison operators or the text ones.
const std::vector<ItemPesquisa> kItensPesquisa = {
    {"Numero_Titulo", "NUMERO_TITULO", TipoConteudo::Texto, false},
    {"Sequencial_Titulo_Pagar", "CHAVE", TipoConteudo::Numero, true},
    {"Codigo_Especie", "CODIGO_ESPECIE", TipoConteudo::Texto, false},
    {"Numero_Titulo_Banco", "NUMERO_TITULO_BANCO", TipoConteudo::Texto, false},
    {"Favorecido", "FAVORECIDO", TipoConteudo::Texto, false},
    {"Nome_Fantasia_Fornecedor", "NOME_FANTASIA", TipoConteudo::Texto, false},
    {"Data_Emissao", "DATA_EMISSAO", TipoConteudo::Data, true},
    {"Data_Vencimento", "DATA_VENCIMENTO", TipoConteudo::Data, true},
    {"Data_Baixa", "DATA_BAIXA", TipoConteudo::Data, true},
    {"Valor", "VALOR", TipoConteudo::Numero, true},
    {"Código Fornecedor", "CODIGO_FORNECEDOR", TipoConteudo::Texto, false},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA", TipoConteudo::Texto, false},
    {"No. Referência Frigorifico", "NUMERO_REFERENCIA_FRIGORIFICO", TipoConteudo::Texto, false},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE", TipoConteudo::Texto, false},
};

// A negative or too large Item makes at() throw std::out_of_range, so ComboBox1Change raises a
// missing selection to 0 first.
const std::vector<std::string>& OperadoresItem(int Item)
{
    return kItensPesquisa.at(static_cast<size_t>(Item)).comparacao ? U_Titulo_Receber_Novo::kOperadoresComparacao
                                                                     : U_Titulo_Receber_Novo::kOperadoresTexto;
}

// Scans the number from left to right and replaces each listed symbol by a point and each listed
// accented vowel by its plain letter, keeping upper and lower case. "Nº 12$" becomes "N. 12.".
// Whatever is not in the table is copied as it stands.
std::string LimpaNumeroTitulo(const std::string& Numero)
{
    struct Troca {
        const char* de;
        const char* para;
    };
    // Entries are held as strings rather than single characters because an accented letter can
    // take more than one byte.
    static const Troca trocas[] = {
        {"$", "."}, {"@", "."}, {"^", "."}, {"`", "."}, {"~", "."}, {"ª", "."}, {"´", "."}, {"º", "."},
        {"À", "A"}, {"Á", "A"}, {"Â", "A"}, {"Ã", "A"}, {"Ä", "A"}, {"È", "E"}, {"É", "E"}, {"Ê", "E"},
        {"Ë", "E"}, {"Ì", "I"}, {"Í", "I"}, {"Î", "I"}, {"Ï", "I"}, {"Ò", "O"}, {"Ó", "O"}, {"Ô", "O"},
        {"Õ", "O"}, {"Ö", "O"}, {"Ù", "U"}, {"Ú", "U"}, {"Û", "U"}, {"Ü", "U"}, {"à", "a"}, {"á", "a"},
        {"â", "a"}, {"ã", "a"}, {"ä", "a"}, {"è", "e"}, {"é", "e"}, {"ê", "e"}, {"ë", "e"}, {"ì", "i"},
        {"í", "i"}, {"î", "i"}, {"ï", "i"}, {"ò", "o"}, {"ó", "o"}, {"ô", "o"}, {"õ", "o"}, {"ö", "o"},
        {"ù", "u"}, {"ú", "u"}, {"û", "u"}, {"ü", "u"},
    };
    std::string resultado;
    for (std::size_t i = 0; i < Numero.size();) {
        bool trocou = false;
        for (const Troca& t : trocas) {
            const std::string_view de(t.de);
            // The comparison is cut at the end of Numero, so a partial match there is simply
            // unequal. On a match the index skips the whole entry, however many bytes it has.
            if (Numero.compare(i, de.size(), de) == 0) {
                resultado += t.para;
                i += de.size();
                trocou = true;
                break;
            }
        }
        // Unlisted text goes over byte by byte, which leaves longer characters intact because
        // their bytes stay in order.
        if (!trocou)
            resultado += Numero[i++];
    }
    return resultado;
}

// Returns an empty string when the date is accepted and the message to show when it is not. Both
// ends of the window count: with Hoje on the 20th and Dias 5, the 15th to the 20th pass and the
// 14th and 21st do not. A null date gets the same message as one outside the window.
std::string ConfereDataEmissao(const Variant& Emissao, DateTime Hoje, int Dias)
{
    const DateTime inicio = Hoje - Dias;
    if (!Emissao.IsNull()) {
        // The time is dropped from the issue date, so an issue late today is not taken as later
        // than Hoje. Hoje itself has to come without a time, or the first day of the window would
        // fall before inicio and be refused.
        const DateTime dia = platform::text::DateOf(Emissao.AsDateTime());
        if (dia >= inicio && dia <= Hoje)
            return {};
    }
    return "Data de Emissão não permitida!\n Informe uma data entre " + platform::text::FormatDateTime("dd/mm/yyyy", inicio) +
           " e " + platform::text::FormatDateTime("dd/mm/yyyy", Hoje);
}

namespace {

// A null date gives an empty string. Q_TituloPagarAfterEdit also uses this text to compare due
// dates, so the format has to stay the one used in its query.
std::string Data(Dataset& Q, const char* campo)
{
    const Variant v = Q.FieldByName(campo).AsVariant();
    return v.IsNull() ? std::string() : platform::text::FormatDateTime("dd/mm/yyyy", v.AsDateTime());
}

// A null amount is written as zero, so the log text does not tell an empty amount from a zero one.
std::string Valor(Dataset& Q, const char* campo)
{
    const Variant v = Q.FieldByName(campo).AsVariant();
    return platform::text::FormatFloat("###,###,##0.00", v.IsNull() ? 0 : v.AsFloat());
}

}

// Reads the row as it stands at the call. B_AlteraClick therefore takes the text before the detail
// form opens, which makes it a record of the values prior to the change.
std::string LogAlteracao(Dataset& Q)
{
    return "Chave: " + Q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsString() + "; Emissao: " + Data(Q, "DATA_EMISSAO") +
           "; Vencimento: " + Data(Q, "DATA_VENCIMENTO") + "; Valor: " + Valor(Q, "VALOR") + "; Baixa: " +
           Data(Q, "DATA_BAIXA") + "; Valor Pago: " + Valor(Q, "VALOR_PAGO") +
           "; Local de cobrança: " + Q.FieldByName("CODIGO_EMPRESA_LOCAL").AsString();
}

// Identifies the title by its number rather than by its key, unlike the text for a change.
std::string LogExclusao(Dataset& Q)
{
    return "Número: " + Q.FieldByName("NUMERO_TITULO").AsString() + "; Emissao: " + Data(Q, "DATA_EMISSAO") +
           "; Vencimento: " + Data(Q, "DATA_VENCIMENTO") + "; Valor: " + Valor(Q, "VALOR") + "; Baixa: " +
           Data(Q, "DATA_BAIXA") + "; Valor Pago: " + Valor(Q, "VALOR_PAGO");
}

}

using namespace U_Titulo_Pagar;

namespace {

// The columns written back, in the update's order; the insert adds the insert-only ones.
const std::vector<std::string> kColunasGravadas = {
    "DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO", "DATA_DESCONTO", "MULTA", "MORA_DIARIA",
    "ABATIMENTO", "DESPESAS", "DESCONTO_DIARIO", "JUROS_MULTA", "JUROS_MORA", "VALOR_JUROS", "NUMERO_TITULO_BANCO",
    "VALOR_DOCUMENTO", "VALOR_FECHAMENTO_CAMBIO", "CODIGO_EMPENHO", "CODIGO_FORNECEDOR", "VALOR", "NUMERO_TITULO",
    "DESCONTO", "SEQUENCIAL_ESPECIE_TITULO", "ORIGEM", "CODIGO_EMPRESA", "CODIGO_INDICE", "CODIGO_OBJETO_CUSTO",
    "CODIGO_BANCO", "OBSERVACAO", "USUARIO_CRIACAO", "CODIGO_EMPRESA_LOCAL", "MODALIDADE_PAGAMENTO", "CAMPO_LIVRE",
    "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CODIGO_BANCO_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
    "DIGITO_CONTA_FORNECEDOR", "TIPO_DOCUMENTO", "FINALIDADE_DOC", "TIPO_CONTA", "INSTRUCAO", "CARTEIRA",
    "FATOR_VENCIMENTO", "DIGITO_CODIGO_BARRA", "NOSSO_NUMERO", "RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO",
    "CNPJ_CPF_FAVORECIDO", "VALOR_CARTEIRA", "ID_CONTRATO", "DOCUMENTO", "TAXA_BOLETO", "TIPO_DESCONTO",
    "DATA_FECHAMENTO_CAMBIO", "COMPRA_GADO_APROVADA", "ID_BOLETIM_OCORRENCIA_DEV", "ID_BOLETIM_OCORRENCIA_GNRE",
    "SEQUENCIAL_TRIBUTACAO_ENTRADA", "CODIGO_FAVORECIDO", "ID_CTE_VIAGEM", "OBSERVACAO_PAGFOR",
    "ID_CONTA_CORRENTE_ENTIDADE", "ID_CONTRATO_CAMBIO", "ID_ORDEM_VENDA"};
// These columns are left out of the UPDATE, so a new value given to one of them on an existing
// title is not stored.
const std::vector<std::string> kSoInsercao = {"SEQUENCIAL_TITULO_PAGAR", "CODIGO_USUARIO", "SEQUENCIAL_NOTA_ENTRADA",
                                              "ID_ADIANTAMENTO_FORNECEDOR", "SEQUENCIAL_ROMANEIO"};
// Read beside the written ones; other writers keep them.
const std::vector<std::string> kColunasLidas = {
    "DATA_BAIXA", "VALOR_PAGO", "USUARIO_BAIXA", "CODIGO_TIPO_BAIXA", "JUSTIFICATIVA", "CODIGO_CLIENTE",
    "CODIGO_REPRESENTANTE", "PEDIDO_CHEQUE", "STATUS_PAGFOR", "DATA_BAIXA_PAGFOR", "ANO_NOSSO_NUMERO",
    "FINALIDADE_CHEQUE", "FINALIDADE_TITULO", "NUMERO_RECNO_DATAFLEX", "USUARIO_APROVACAO_PAGTO",
    "DATA_APROVACAO_PAGTO", "SITUACAO_APROVACAO", "USUARIO_REDIRECIONAMENTO", "DATA_REDIRECIONAMENTO",
    "DATA_INTEGRACAO", "DATA_ENVIO", "DATA_CRIACAO", "EXCLUIR_FLUXO_CAIXA", "ID_INTEGRACAO_CONTABIL",
    "TITULO_ICMS_FRETE", "PAGAMENTO_ANTECIPADO_LIBERADO"};

bool Em(const std::vector<std::string>& lista, const std::string& coluna)
{
    return std::find(lista.begin(), lista.end(), coluna) != lista.end();
}

// Dates lose their time, amounts are 0 when empty, the bank number "." when empty; the
// document value and the closing value are defaulted on insert and update respectively.
std::string Expressao(const std::string& coluna, bool insercao)
{
    // The search compares DATA_EMISSAO and DATA_VENCIMENTO directly with a day, without TRUNC, so
    // a stored time would make an equality search miss the title.
    static const std::vector<std::string> datas = {"DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO",
                                                   "DATA_DESCONTO"};
    static const std::vector<std::string> zeros = {"MULTA", "MORA_DIARIA", "ABATIMENTO", "DESPESAS",
                                                   "DESCONTO_DIARIO", "JUROS_MULTA", "JUROS_MORA", "VALOR_JUROS"};
    if (Em(datas, coluna))
        return "TRUNC(:" + coluna + ")";
    // The two special cases look at the statement being built: an update stores VALOR_DOCUMENTO as
    // it is, even null, and an insert does the same with VALOR_FECHAMENTO_CAMBIO, which
    // Q_TituloPagarAfterInsert has already set to 0.
    if (Em(zeros, coluna) || (coluna == "VALOR_DOCUMENTO" && insercao) || (coluna == "VALOR_FECHAMENTO_CAMBIO" && !insercao))
        return "NVL(:" + coluna + ", 0)";
    if (coluna == "NUMERO_TITULO_BANCO")
        return "NVL(:" + coluna + ", '.')";
    return ":" + coluna;
}

// Builds the three statements from the column lists, adding each column and its value expression
// in the same pass so that the two halves of the INSERT stay aligned. Parameters carry the column
// names; the row to change or delete is found by the OLD_ key, and the key itself is not among the
// columns an update sets.
void MontaAtualizacao(platform::db::UpdateSQL& upd)
{
    std::string colunas, valores, atribuicoes;
    for (const std::string& c : kSoInsercao) {
        colunas += (colunas.empty() ? "" : ", ") + c;
        valores += (valores.empty() ? "" : ", ") + Expressao(c, true);
    }
    // The separator is added to colunas and valores without a test because the insert-only columns
    // have already started both lists. The assignments start here, so they need the test.
    for (const std::string& c : kColunasGravadas) {
        colunas += ", " + c;
        valores += ", " + Expressao(c, true);
        atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = " + Expressao(c, false);
    }
    upd.InsertSQL.Add("INSERT /*PRG #4043*/ INTO TALVO_FIN.TITULO_PAGAR (" + colunas + ")");
    upd.InsertSQL.Add("VALUES (" + valores + ")");
    upd.ModifySQL.Add("UPDATE /*PRG #4043*/ TALVO_FIN.TITULO_PAGAR SET " + atribuicoes);
    upd.ModifySQL.Add(" WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR");
    upd.DeleteSQL.Add("DELETE /*PRG #4043*/ FROM TALVO_FIN.TITULO_PAGAR");
    upd.DeleteSQL.Add(" WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR");
}

// Puts the alias T before each stored column, so the SELECT follows the same lists as the INSERT
// and UPDATE. A column belongs in just one of the three lists: listed twice, it would appear twice
// in the inline view X and its name would be ambiguous.
std::string ColunasTitulo()
{
    std::string lista;
    for (const auto* grupo : {&kSoInsercao, &kColunasGravadas, &kColunasLidas})
        for (const std::string& c : *grupo)
            lista += (lista.empty() ? "" : ", ") + std::string("T.") + c;
    return lista;
}

// Pads to two digits to match the markers in the SQL, so item 1 gives "CRITERIO-01". Without the
// zero the search for the marker would find nothing.
std::string NomeBloco(int item) { return "CRITERIO-" + platform::text::PadLeft(std::to_string(item), 2, '0'); }

// Names each block of the query so that BeforeOpen can switch them all off before choosing. The
// markers are plain SQL comments and the conditions between them are live text, so a new block
// that is left out of this list would stay in force on each open.
std::vector<std::string> TodosBlocos()
{
    std::vector<std::string> blocos;
    for (int i = 0; i < static_cast<int>(kItensPesquisa.size()); ++i)
        blocos.push_back(NomeBloco(i));
    for (const char* letra : {"A", "B", "C", "D", "E", "U", "U2", "R", "F"})
        blocos.push_back(std::string("CRITERIO-") + letra);
    return blocos;
}

// Shows the message and aborts. Callers put no return after it and rely on Abort leaving by
// exception, which also stops the post or delete in progress.
void Refusa(const std::string& Mensagem, MsgDlgType Tipo = MsgDlgType::Error)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    platform::db::Abort();
}

// Null and empty count as 0, so a missing value and a stored 0 compare alike. Where the two mean
// different things, as with VISUALIZAR_TITULO_PAGAR, the caller tests for null before using this.
double Num(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : v.AsFloat(); }

// An empty text counts as missing too, not just a null.
bool Vazio(const platform::db::Field& f) { return f.IsNull() || f.AsString().empty(); }

void Posiciona(Control* c, int l, int t, int w, int h)
{
    c->Left = l;
    c->Top = t;
    c->Width = w;
    c->Height = h;
}

std::string Trim(const std::string& s) { return platform::text::Trim(s); }

}

// Builds the query, its events and the controls in code. The detail and payment date forms come
// later, in FormCreate, so handlers that can run before that have to allow for their absence, as
// Q_TituloPagarAfterScroll does.
TF_Titulo_Pagar::TF_Titulo_Pagar(Component* AOwner, std::string AName)
    : TF_EntryGrid2(AOwner, std::move(AName))
{
    Caption = "Título a Pagar";
    Width = 1000;
    Height = 600;
    // Lets the form see keys before the focused control does, which is what makes F9 search from
    // any field.
    KeyPreview = true;
    // The extra row has key 0, which the search reads as no company filter. The other rows are
    // limited to the companies the user is permitted.
    Q_Empresa.SQL().AddStrings(
        {"SELECT /*PRG #4043*/ CODIGO_EMPRESA, '(' || TRIM(TO_CHAR(CODIGO_EMPRESA, '09')) || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL",
         "  FROM TALVO_FIS.EMPRESA WHERE TALVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1",
         "UNION ALL SELECT 0, '<Todas>' FROM DUAL", " ORDER BY 2"});
    Q_BloqueiaAlteracaoTitulo.SQL().AddStrings(
        {"SELECT /*PRG #4043*/ ALTERA_TITULO_PAGAR FROM TALVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // The titles are selected in an inline view X so that the criteria can name computed columns
    // such as RETORNO or NUMERO_ORDEM_VENDA. The bank data and sales orders come from subqueries
    // grouped by title, which keeps one row per title; differing bank data shows as DIVERSOS or
    // DIVERSAS. The search parameters are repeated as P_ columns: ABERTO, LIQUIDADO, VENCIDO and
    // RETORNO_PAGFOR occur nowhere else, so dropping those columns would remove the parameters
    // that BeforeOpen reads. The "==" in the numbered blocks is a placeholder and is not valid
    // Oracle SQL until AtivaCriterios replaces it.
    Q_TituloPagar.SQL().SetStrings(std::vector<std::string>{
        "SELECT /*PRG #4043*/ X.* FROM (",
        "SELECT " + ColunasTitulo() + ",",
        "       NVL2(T.CODIGO_CLIENTE, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) RAZAO_SOCIAL_FORNECEDOR,",
        "       NVL2(T.CODIGO_CLIENTE, C.CGC, F.CGC) CGC_FORNECEDOR,",
        "       NVL2(T.CODIGO_CLIENTE, C.TIPO_PESSOA, F.TIPO_PESSOA) TIPO_PESSOA_FORNECEDOR,",
        "       NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) CODIGO_CLIENTE_FORNECEDOR,",
        "       F.RAZAO_SOCIAL FAVORECIDO, F.NOME_FANTASIA NOME_FANTASIA_FORNECEDOR, F.TIPO_CONTA TIPO_CONTA_FORNECEDOR,",
        "       F.CODIGO_BANCO CODIGO_BANCO_F, F.CODIGO_AGENCIA CODIGO_AGENCIA_F, F.DIGITO_AGENCIA DIGITO_AGENCIA_F,",
        "       F.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE_F, F.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_F,",
        "       FV.RAZAO_SOCIAL RAZAO_FAVORECIDO,",
        "       NVL(CCE.CNPJ_CPF, FV.CGC) CGC_FAVORECIDO,",
        "       NVL(CCE.CODIGO_BANCO, FV.CODIGO_BANCO) || '-' || BF.NOME BANCO_FAV,",
        "       NVL(CCE.AGENCIA, FV.CODIGO_AGENCIA) CODIGO_AGENCIA_FAV,",
        "       NVL(CCE.CONTA, FV.CONTA_CORRENTE_FORNECEDOR) || '-' || NVL(CCE.DIGITO_CONTA, FV.DIGITO_CONTA_CORRENTE)",
        "         CONTA_CORRENTE_FAV,",
        "       NVL(CCE.TIPO_PESSOA_FAVORECIDO, FV.TIPO_PESSOA) TIPO_PESSOA_FAVORECIDO_CCE,",
        "       NVL(CCE.CODIGO_BANCO, FV.CODIGO_BANCO) CODIGO_BANCO_FAVORECIDO_CCE,",
        "       NVL(CCE.CONTA, FV.CONTA_CORRENTE_FORNECEDOR) CONTA_FAVORECIDO_CCE,",
        "       NVL(CCE.DIGITO_CONTA, FV.DIGITO_CONTA_CORRENTE) DIGITO_CONTA_FAVORECIDO_CCE,",
        "       NVL(CCE.AGENCIA, FV.CODIGO_AGENCIA) AGENCIA_FAVORECIDO_CCE,",
        "       NVL(CCE.DIGITO_AGENCIA, FV.DIGITO_AGENCIA) DIGITO_AGENCIA_CCE,",
        "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, EL.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL,",
        "       ET.CODIGO_ESPECIE, ET.DESCRICAO DESCRICAO_ESPECIE_TITULO, B.NOME NOME_BANCO,",
        "       I.MASCARA, I.CIFRA, I.DESCRICAO DESCRICAO_INDICE,",
        "       TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) COTACAO_HOJE,",
        "       TO_CHAR(:HOJE, 'dd/mm/yyyy') || ' - ' || TO_CHAR(TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE), 'FM9990D000')",
        "         COTACAO_DIA,",
        "       CASE WHEN T.ORIGEM = 'T' AND CCB.VALOR_CAMBIO IS NOT NULL THEN CCB.VALOR_CAMBIO",
        "            ELSE TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) END VALOR_CAMBIO,",
        "       (SELECT COUNT(*) FROM TALVO_FIN.CONTRATO_CAMBIO CC",
        "         WHERE CC.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) CONTRATO_CAMBIO,",
        "       T.VALOR VALOR_TOTAL,",
        "       TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_LIQUIDO,",
        "       TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ABERTO,",
        "       ROUND(TALVO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE, T.CODIGO_INDICE), 2)",
        "         VALOR_LIQUIDO_DOLAR,",
        "       CASE WHEN T.CODIGO_INDICE <> CFG.MOEDA_NACIONAL THEN T.VALOR * CASE WHEN T.ORIGEM = 'T' AND",
        "                 CCB.VALOR_CAMBIO IS NOT NULL THEN CCB.VALOR_CAMBIO",
        "                 ELSE TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) END",
        "            ELSE T.VALOR END VALOR_TITULO,",
        "       CASE WHEN T.CODIGO_INDICE <> CFG.MOEDA_NACIONAL",
        "            THEN (T.VALOR - ROUND(TALVO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE,",
        "                  T.CODIGO_INDICE), 2)) * TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)",
        "            ELSE TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) END VALOR_ATUALIZADO,",
        "       CASE WHEN T.CODIGO_INDICE <> CFG.MOEDA_NACIONAL",
        "            THEN T.VALOR - ROUND(TALVO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE,",
        "                 T.CODIGO_INDICE), 2)",
        "            ELSE TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) /",
        "                 TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) END VALOR_ATUALIZADO_DOLAR,",
        "       (SELECT A.USUARIO FROM TALVO_FIN.TITULO_PAGAR_APROVACAO A",
        "         WHERE A.ID_TITULO_PAGAR_APROVACAO = (SELECT MAX(B.ID_TITULO_PAGAR_APROVACAO)",
        "                 FROM TALVO_FIN.TITULO_PAGAR_APROVACAO B WHERE B.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
        "                  AND B.TIPO = 'V')) USUARIO_VISTO,",
        "       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM TALVO_FIN.TITULO_PAGAR_APROVACAO A",
        "         WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'V') DATA_VISTO,",
        "       (SELECT A.USUARIO FROM TALVO_FIN.TITULO_PAGAR_APROVACAO A",
        "         WHERE A.ID_TITULO_PAGAR_APROVACAO = (SELECT MAX(B.ID_TITULO_PAGAR_APROVACAO)",
        "                 FROM TALVO_FIN.TITULO_PAGAR_APROVACAO B WHERE B.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
        "                  AND B.TIPO = 'A')) USUARIO_APROVACAO,",
        "       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM TALVO_FIN.TITULO_PAGAR_APROVACAO A",
        "         WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'A') DATA_APROVACAO,",
        "       (SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR_APROVACAO A",
        "         WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'V') EXISTE_VISTO,",
        "       (SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR_APROVACAO A",
        "         WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'A') EXISTE_APROVACAO,",
        "       DECODE(T.SITUACAO_APROVACAO, 'N', 'Pendente', 'V', 'Vistado', 'A', 'Aprovado', 'R', 'Não Aprovado') SITUACAO,",
        "       CASE WHEN T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE M",
        "              JOIN TALVO_FIN.ITEM_PAGAMENTO_ELETRONICO IP ON IP.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE",
        "             WHERE M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.RETORNO IS NULL)",
        "            THEN 1 ELSE 0 END RETORNO,",
        "       (SELECT CASE WHEN COUNT(DISTINCT M.DESCRICAO_MODALIDADE) > 1 THEN 'DIVERSAS'",
        "                    ELSE MAX(M.DESCRICAO_MODALIDADE) END",
        "          FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE M",
        "         WHERE M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) DESCRICAO_MODALIDADE_PAGAMENTO,",
        "       PG.CODIGO_BANCO_PAGAMENTO, PG.CODIGO_AGENCIA_PAGAMENTO, PG.NUMERO_CONTA_PAGAMENTO, PG.DOCUMENTO_PAGAMENTO,",
        "       DECODE(T.TIPO_DESCONTO, 'P', '%', 'V', '$') DESC_TIPO_DESCONTO,",
        "       TO_CHAR(T.DATA_REDIRECIONAMENTO, 'DD/MM/YYYY HH24:MI:SS') DATA_HORA_REDIRECIONAMENTO,",
        "       OV.NUMERO_ORDEM_VENDA, OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE,",
        "       :ABERTO P_ABERTO, :LIQUIDADO P_LIQUIDADO, :VENCIDO P_VENCIDO, :CHAVE P_CHAVE, :EMPRESA P_EMPRESA,",
        "       :USUARIO P_USUARIO, :RETORNO_PAGFOR P_RETORNO_PAGFOR",
        "  FROM TALVO_FIN.TITULO_PAGAR T",
        "  LEFT JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
        "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR",
        "  LEFT JOIN TALVO_MAT.FORNECEDOR FV ON FV.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO",
        "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE_ENTIDADE CCE ON CCE.ID_CONTA_CORRENTE_ENTIDADE = T.ID_CONTA_CORRENTE_ENTIDADE",
        "  LEFT JOIN TALVO_FIN.BANCO BF ON BF.CODIGO_BANCO = NVL(CCE.CODIGO_BANCO, FV.CODIGO_BANCO)",
        "  LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
        "  LEFT JOIN TALVO_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL",
        "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
        "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO",
        "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE",
        "  LEFT JOIN TALVO_FIN.CONTRATO_CAMBIO CCB ON CCB.ID_CONTRATO_CAMBIO = T.ID_CONTRATO_CAMBIO",
        "  LEFT JOIN (SELECT P.SEQUENCIAL_TITULO_PAGAR,",
        "                    CASE WHEN COUNT(DISTINCT CC.CODIGO_BANCO) > 1 THEN 'DIVERSOS'",
        "                         ELSE TO_CHAR(MAX(CC.CODIGO_BANCO)) END CODIGO_BANCO_PAGAMENTO,",
        "                    CASE WHEN COUNT(DISTINCT AG.CODIGO_AGENCIA) > 1 THEN 'DIVERSAS'",
        "                         ELSE MAX(AG.CODIGO_AGENCIA) END CODIGO_AGENCIA_PAGAMENTO,",
        "                    CASE WHEN COUNT(DISTINCT CC.NUMERO_CONTA) > 1 THEN 'DIVERSAS'",
        "                         ELSE MAX(CC.NUMERO_CONTA) END NUMERO_CONTA_PAGAMENTO,",
        "                    CASE WHEN COUNT(DISTINCT MB.ESPECIE || MB.DOCUMENTO) > 1 THEN 'DIVERSOS'",
        "                         ELSE MAX('(' || MB.ESPECIE || ') ' || MB.DOCUMENTO) END DOCUMENTO_PAGAMENTO",
        "               FROM TALVO_FIN.PAGAMENTO_TITULO P",
        "               JOIN TALVO_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO",
        "               LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE",
        "               LEFT JOIN TALVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA",
        "              GROUP BY P.SEQUENCIAL_TITULO_PAGAR) PG ON PG.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
        "  LEFT JOIN (SELECT R.SEQUENCIAL_TITULO_PAGAR,",
        "                    SUBSTR(LISTAGG(DISTINCT TO_CHAR(O.NUMERO_ORDEM_VENDA), ', ')",
        "                           WITHIN GROUP (ORDER BY TO_CHAR(O.NUMERO_ORDEM_VENDA)), 1, 100) NUMERO_ORDEM_VENDA,",
        "                    SUBSTR(LISTAGG(DISTINCT O.NUMERO_REFERENCIA_FRIGORIFICO, ', ')",
        "                           WITHIN GROUP (ORDER BY O.NUMERO_REFERENCIA_FRIGORIFICO), 1, 100) NUMERO_REFERENCIA_FRIGORIFICO,",
        "                    SUBSTR(LISTAGG(DISTINCT O.NUMERO_REFERENCIA_CLIENTE, ', ')",
        "                           WITHIN GROUP (ORDER BY O.NUMERO_REFERENCIA_CLIENTE), 1, 100) NUMERO_REFERENCIA_CLIENTE",
        "               FROM (SELECT TP.SEQUENCIAL_TITULO_PAGAR, TP.SEQUENCIAL_NOTA_ENTRADA FROM TALVO_FIN.TITULO_PAGAR TP",
        "                      WHERE TP.SEQUENCIAL_NOTA_ENTRADA IS NOT NULL",
        "                     UNION",
        "                     SELECT V.SEQUENCIAL_TITULO_PAGAR, V.SEQUENCIAL_NOTA_ENTRADA FROM TALVO_MAT.VENCIMENTOS_NOTA V",
        "                      WHERE V.SEQUENCIAL_TITULO_PAGAR IS NOT NULL) R",
        "               JOIN TALVO_MAT.NOTA_ENTRADA_INVOICE NI ON NI.SEQUENCIAL_NOTA_ENTRADA = R.SEQUENCIAL_NOTA_ENTRADA",
        "               JOIN TALVO_VEN.INVOICE INV ON INV.ID_INVOICE = NI.ID_INVOICE",
        "               JOIN TALVO_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA",
        "              GROUP BY R.SEQUENCIAL_TITULO_PAGAR) OV ON OV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
        " WHERE T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM TALVO.EMPRESAS_PERMITIDAS)",
        "   AND T.CODIGO_EMPRESA_LOCAL IN (SELECT CODIGO_EMPRESA FROM TALVO.EMPRESAS_PERMITIDAS)",
        ") X",
        " WHERE 1 = 1",
        "/*CRITERIO-A(I)*/ AND X.DATA_BAIXA IS NULL /*CRITERIO-A(F)*/",
        "/*CRITERIO-B(I)*/ AND X.DATA_VENCIMENTO >= :HOJE /*CRITERIO-B(F)*/",
        "/*CRITERIO-C(I)*/ AND X.DATA_VENCIMENTO < :HOJE /*CRITERIO-C(F)*/",
        "/*CRITERIO-D(I)*/ AND X.DATA_BAIXA > TO_DATE('01/01/1500', 'dd/mm/yyyy') /*CRITERIO-D(F)*/",
        "/*CRITERIO-F(I)*/ AND (X.DATA_VENCIMENTO >= :HOJE OR X.DATA_BAIXA > TO_DATE('01/01/1500', 'dd/mm/yyyy')) "
        "/*CRITERIO-F(F)*/",
        "/*CRITERIO-U(I)*/ AND X.USUARIO_CRIACAO = :USUARIO /*CRITERIO-U(F)*/",
        "/*CRITERIO-U2(I)*/ AND EXISTS (SELECT 1 FROM TALVO_FIN.ESPECIE_TITULO_USUARIO EU",
        "    WHERE EU.ID_ESPECIE_TITULO = X.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = :USUARIO) /*CRITERIO-U2(F)*/",
        "/*CRITERIO-E(I)*/ AND X.CODIGO_EMPRESA = :EMPRESA /*CRITERIO-E(F)*/",
        "/*CRITERIO-R(I)*/ AND X.DATA_BAIXA IS NULL AND X.RETORNO = 1 /*CRITERIO-R(F)*/",
        "/*CRITERIO-00(I)*/ AND X.NUMERO_TITULO == :NUMERO_TITULO /*CRITERIO-00(F)*/",
        "/*CRITERIO-01(I)*/ AND X.SEQUENCIAL_TITULO_PAGAR == :CHAVE /*CRITERIO-01(F)*/",
        "/*CRITERIO-02(I)*/ AND X.CODIGO_ESPECIE == :CODIGO_ESPECIE /*CRITERIO-02(F)*/",
        "/*CRITERIO-03(I)*/ AND X.NUMERO_TITULO_BANCO == :NUMERO_TITULO_BANCO /*CRITERIO-03(F)*/",
        "/*CRITERIO-04(I)*/ AND X.FAVORECIDO == :FAVORECIDO /*CRITERIO-04(F)*/",
        "/*CRITERIO-05(I)*/ AND X.NOME_FANTASIA_FORNECEDOR == :NOME_FANTASIA /*CRITERIO-05(F)*/",
        "/*CRITERIO-06(I)*/ AND X.DATA_EMISSAO == :DATA_EMISSAO /*CRITERIO-06(F)*/",
        "/*CRITERIO-07(I)*/ AND X.DATA_VENCIMENTO == :DATA_VENCIMENTO /*CRITERIO-07(F)*/",
        "/*CRITERIO-08(I)*/ AND TRUNC(X.DATA_BAIXA) == :DATA_BAIXA /*CRITERIO-08(F)*/",
        "/*CRITERIO-09(I)*/ AND X.VALOR == :VALOR /*CRITERIO-09(F)*/",
        "/*CRITERIO-10(I)*/ AND TO_CHAR(X.CODIGO_FORNECEDOR) == :CODIGO_FORNECEDOR /*CRITERIO-10(F)*/",
        "/*CRITERIO-11(I)*/ AND X.NUMERO_ORDEM_VENDA == :NUMERO_ORDEM_VENDA /*CRITERIO-11(F)*/",
        "/*CRITERIO-12(I)*/ AND X.NUMERO_REFERENCIA_FRIGORIFICO == :NUMERO_REFERENCIA_FRIGORIFICO /*CRITERIO-12(F)*/",
        "/*CRITERIO-13(I)*/ AND X.NUMERO_REFERENCIA_CLIENTE == :NUMERO_REFERENCIA_CLIENTE /*CRITERIO-13(F)*/",
        " ORDER BY X.DATA_VENCIMENTO, X.SEQUENCIAL_TITULO_PAGAR"});
    MontaAtualizacao(Upd_TituloPagar);
    // Posted rows wait in the dataset until the updates are applied, and then go through the
    // statements of Upd_TituloPagar. Those name columns of TITULO_PAGAR alone, so joined and
    // computed fields such as SITUACAO or RAZAO_SOCIAL_EMPRESA can be set on a row for display
    // without being written.
    Q_TituloPagar.SetCachedUpdates(true);
    Q_TituloPagar.UpdateObject = &Upd_TituloPagar;
    Q_TituloPagar.BeforeOpen = [this](Dataset& d) { Q_TituloPagarBeforeOpen(d); };
    Q_TituloPagar.AfterOpen = [this](Dataset& d) { Q_TituloPagarAfterOpen(d); };
    Q_TituloPagar.AfterInsert = [this](Dataset& d) { Q_TituloPagarAfterInsert(d); };
    Q_TituloPagar.BeforePost = [this](Dataset& d) { Q_TituloPagarBeforePost(d); };
    Q_TituloPagar.AfterPost = [this](Dataset& d) { Q_TituloPagarAfterPost(d); };
    Q_TituloPagar.AfterEdit = [this](Dataset& d) { Q_TituloPagarAfterEdit(d); };
    Q_TituloPagar.BeforeDelete = [this](Dataset& d) { Q_TituloPagarBeforeDelete(d); };
    Q_TituloPagar.AfterScroll = [this](Dataset& d) { Q_TituloPagarAfterScroll(d); };
    MainTable = &Q_TituloPagar;
    // Zero means no company filter, no single title and no electronic payment filter.
    for (const char* p : {"EMPRESA", "CHAVE", "RETORNO_PAGFOR"})
        Q_TituloPagar.ParamByName(p).SetAsFloat(0);
    Q_TituloPagar.ParamByName("ABERTO").SetAsString("S");
    Q_TituloPagar.ParamByName("LIQUIDADO").SetAsString("N");
    Q_TituloPagar.ParamByName("VENCIDO").SetAsString("N");

    // These controls have to exist before the query is opened, because the BeforeOpen handler
    // reads ComboBox1, ComboBox2 and Word_Search.
    CriaPesquisa();
    CriaGrade();
    CriaRelatorio();
    B_Novo->OnClick = [this](Component* s) { B_NovoClick(s); };
    B_Print->Enabled = true;
    OnKeyDown = [this](Component* s, int& k, ShiftState sh) { FormKeyDown(s, k, sh); };
    B_Recibo = CriaBotaoBarra(*this, ToolBar1, "B_Recibo", "&Recibo", "Imprime o recibo de pagamento");
    // Hidden until FormShow has read the setting that allows receipts.
    B_Recibo->Visible = false;
    B_Recibo->OnClick = [this](Component* s) { B_ReciboClick(s); };
    b_solicitacao = CriaBotaoBarra(*this, ToolBar1, "b_solicitacao", "Solicitação de C&heque", "", 130);
    b_solicitacao->Visible = false;
    b_solicitacao->OnClick = [this](Component* s) { b_solicitacaoClick(s); };
}

// Owned components are destroyed here, while the members their handlers use still exist. Left to
// the base class, this would happen after the members of this class were gone.
TF_Titulo_Pagar::~TF_Titulo_Pagar() { DestroyComponents(); }

// Builds the bar at the top whose controls ParametrosPesquisa, AtivaCriterios and ValoresPesquisa
// read.
void TF_Titulo_Pagar::CriaPesquisa()
{
    auto* painel = new Panel(this, "Panel_Pesquisa", this);
    painel->Align = AlignMode::Top;
    painel->Height = 66;
    auto rotulo = [&](const char* nome, const char* legenda, int esquerda) {
        auto* l = new Label(this, nome, painel);
        l->Caption = legenda;
        l->Left = esquerda;
        l->Top = 4;
    };
    rotulo("Label_Empresa", "E&mpresa", 8);
    Combo_Empresa = new DBLookupComboBox(this, "Combo_Empresa", painel);
    Combo_Empresa->SetListSource(&DS_Empresa);
    Combo_Empresa->SetKeyField("CODIGO_EMPRESA");
    Combo_Empresa->SetListField("RAZAO_SOCIAL");
    Posiciona(Combo_Empresa, 8, 22, 240, 21);
    // A change of company searches at once, while the field, operator, content and state boxes
    // wait for the button or F9.
    Combo_Empresa->OnChange = [this](Component* s) { Combo_EmpresaCloseUp(s); };
    rotulo("Label_Campo", "&Campo", 256);
    ComboBox1 = new ComboBox(this, "ComboBox1", painel);
    ComboBox1->Style = ComboStyle::DropDownList;
    // Items are added in table order, which lets ItemIndex serve directly as the index into
    // kItensPesquisa and as the block number.
    for (const ItemPesquisa& i : kItensPesquisa)
        ComboBox1->Items.emplace_back(i.item);
    Posiciona(ComboBox1, 256, 22, 180, 21);
    ComboBox1->SetItemIndex(0);
    ComboBox1->OnChange = [this](Component* s) { ComboBox1Change(s); };
    rotulo("Label_Operador", "&Operador", 442);
    ComboBox2 = new ComboBox(this, "ComboBox2", painel);
    ComboBox2->Style = ComboStyle::DropDownList;
    // The operators have to suit the field selected below, here item 0, which is a text field.
    ComboBox2->Items = OperadoresItem(0);
    Posiciona(ComboBox2, 442, 22, 90, 21);
    ComboBox2->SetItemIndex(0);
    rotulo("Label_Conteudo", "Co&nteúdo", 538);
    Word_Search = new Edit(this, "Word_Search", painel);
    Posiciona(Word_Search, 538, 22, 160, 21);
    B_Pesquisa = new SpeedButton(this, "B_Pesquisa", painel);
    B_Pesquisa->Caption = "Pesquisar";
    B_Pesquisa->Hint = "Pesquisar (F9)";
    Posiciona(B_Pesquisa, 704, 20, 70, 24);
    B_Pesquisa->OnClick = [this](Component* s) { B_PesquisaClick(s); };
    RG_Caixa = new RadioGroup(this, "RG_Caixa", painel);
    // The index of the choice goes to ValorTexto with the typed text, so the order of the three
    // captions matters. It has an effect on text fields and none on numbers or dates.
    RG_Caixa->Items = {"&Maiúsculas", "Mi&núsculas", "&Idêntico"};
    RG_Caixa->Columns = 3;
    Posiciona(RG_Caixa, 8, 44, 300, 20);
    RG_Caixa->SetItemIndex(0);
    auto situacao = [&](const char* nome, const char* legenda, int esquerda) {
        auto* c = new CheckBox(this, nome, painel);
        c->Caption = legenda;
        Posiciona(c, esquerda, 46, 80, 17);
        return c;
    };
    CheckBox1 = situacao("CheckBox1", "Abertos", 320);
    CheckBox2 = situacao("CheckBox2", "Liquidados", 400);
    CheckBox3 = situacao("CheckBox3", "Vencidos", 480);
    CheckBox4 = situacao("CheckBox4", "PagFor", 560);
    CheckBox1->SetChecked(true);
    // Settled titles and the PagFor filter exclude each other, so these two boxes have handlers
    // that clear one another.
    CheckBox2->OnClick = [this](Component* s) { CheckBox2Click(s); };
    CheckBox4->OnClick = [this](Component* s) { CheckBox4Click(s); };
}

// The grid is read-only: a double click opens the title in the detail form by the same path as the
// change button, with its approval check.
void TF_Titulo_Pagar::CriaGrade()
{
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->ReadOnly = true;
    // b_solicitacaoClick depends on this to request cheques for several titles at once.
    DBGrid1->MultiSelect = true;
    DBGrid1->SetDataSource(&DS_TituloPagar);
    // VALOR is in the title's own currency and VALOR_ATUALIZADO in the national one. For a title
    // in another currency the query takes what is unsettled times the day's rate: 1000 with 400
    // settled at a rate of 5 gives 3000. For a national title the amount comes straight from the
    // database package.
    DBGrid1->Columns = {{"CODIGO_EMPRESA", "Empresa", 50},
                        {"SEQUENCIAL_TITULO_PAGAR", "Chave", 60},
                        {"CODIGO_ESPECIE", "Espécie", 50},
                        {"NUMERO_TITULO", "Número", 90},
                        {"CODIGO_FORNECEDOR", "Fornecedor", 70},
                        {"RAZAO_SOCIAL_FORNECEDOR", "Favorecido", 200},
                        {"DATA_VENCIMENTO", "Vencimento", 80},
                        {"CIFRA", "Moeda", 45},
                        {"VALOR", "Valor", 90, TextAlign::Right},
                        {"SITUACAO", "Situação", 80},
                        {"RETORNO", "PagFor", 40, TextAlign::Center},
                        {"VALOR_ATUALIZADO", "Valor Atualizado", 100, TextAlign::Right},
                        {"VALOR_PAGO", "Valor Pago", 90, TextAlign::Right},
                        {"NUMERO_TITULO_BANCO", "Nº Título Banco", 100},
                        {"DATA_VENCIMENTO_ORIGINAL", "Vencto Original", 90},
                        {"DATA_BAIXA", "Liquidação", 80},
                        {"CODIGO_TIPO_BAIXA", "Tipo Baixa", 60},
                        {"DESCRICAO_MODALIDADE_PAGAMENTO", "Modalidade Pagamento", 160},
                        {"CODIGO_BANCO_PAGAMENTO", "Banco Pagamento", 90},
                        {"CODIGO_AGENCIA_PAGAMENTO", "Agência Pagamento", 90},
                        {"NUMERO_CONTA_PAGAMENTO", "Conta Corrente Pagamento", 120},
                        {"DOCUMENTO_PAGAMENTO", "Documento Pagamento", 140},
                        {"NUMERO_ORDEM_VENDA", "No. Ordem Venda", 110},
                        {"NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 140},
                        {"NUMERO_REFERENCIA_CLIENTE", "No. Frigorífico Cliente", 140}};
    // The grid colours its rows' text: overdue red, other open blue, settled as the grid's default.
    DBGrid1->OnRowColor = [](DBGrid& grade, Dataset& linha) {
        // The colour rule is shared with U_Titulo_Receber_Novo. It goes by the settlement date,
        // the due date and this machine's current day.
        const TColor cor = U_Titulo_Receber_Novo::CorTitulo(linha.FieldByName("DATA_BAIXA").AsVariant(),
                                                            linha.FieldByName("DATA_VENCIMENTO").AsVariant(),
                                                            platform::text::Today(), false);
        // Black stands for no special colour, and is swapped for the system's window text colour
        // so that the row follows the desktop theme.
        return RowText(grade, cor == clBlack ? clWindowText : cor);
    };
    DBGrid1->OnDblClick = [this](Component* s) { B_AlteraClick(s); };
    DBGrid1->OnTitleClick = [this](DBGrid& g, Column& c) { OnCliqueTitulo(g, c); };
    Grid = DBGrid1;
}

// Lays out the listing once. The parts that change from print to print are given names, and
// B_PrintClick finds them by those names before each preview.
void TF_Titulo_Pagar::CriaRelatorio()
{
    namespace r = platform::report;
    auto& R = ppRelatorio;
    R.page = r::PageSetup::A4();
    R.page.margin_top = R.page.margin_left = R.page.margin_right = R.page.margin_bottom = 6.35;
    R.data = &ppDBTitulos;
    R.page_header.height = 34;
    R.page_header.Add(r::Image(0, 0, 30, 12)).name = "imgLogo";
    auto& titulo = R.page_header.Add(r::Label(32, 0, 150, 8, "Listagem de Títulos a Pagar"));
    titulo.font.size = 14;
    titulo.font.bold = true;
    double esquerda = 32;
    // The part after "chk" has to match the names in B_PrintClick, which looks up "chkAbertos" and
    // so on. The brackets are redrawn there with the state of each box.
    for (const char* situacao : {"Abertos", "Liquidados", "Vencidos", "PagFor"}) {
        R.page_header.Add(r::Label(esquerda, 12, 28, 5, std::string("[ ] ") + situacao)).name = std::string("chk") + situacao;
        esquerda += 30;
    }
    R.page_header.Add(r::Label(32, 19, 160, 5, "Empresa:")).name = "lblEmpresa";
    struct Coluna {
        double esquerda;
        double largura;
        const char* titulo;
        const char* campo;
        const char* formato;
    };
    // Positions adjoin: each column starts where the previous one ends, for example 8 + 14 = 22
    // for the third. Widening a column therefore means moving those to its right. The headings,
    // the detail fields and the totals are all placed from this table.
    static const Coluna colunas[] = {
        {0, 8, "Emp.", "CODIGO_EMPRESA", ""},
        {8, 14, "Chave", "SEQUENCIAL_TITULO_PAGAR", ""},
        {22, 8, "Esp.", "CODIGO_ESPECIE", ""},
        {30, 18, "Número", "NUMERO_TITULO", ""},
        {48, 40, "Favorecido", "RAZAO_SOCIAL_FORNECEDOR", ""},
        {88, 16, "Emissão", "DATA_EMISSAO", "dd/mm/yyyy"},
        {104, 16, "Vencimento", "DATA_VENCIMENTO", "dd/mm/yyyy"},
        {120, 18, "Vr. Original", "VALOR", "##,##0.00"},
        {138, 18, "Vr. Aberto", "VALOR_ABERTO", "##,##0.00"},
        {156, 18, "Vr. Atualizado", "VALOR_ATUALIZADO", "##,##0.00"},
        {174, 18, "Vr.Pago", "VALOR_PAGO", "##,##0.00"},
    };
    R.detail.height = 5;
    for (const Coluna& c : colunas) {
        R.page_header.Add(r::Label(c.esquerda, 28, c.largura, 5, c.titulo)).font.bold = true;
        R.detail.Add(r::DBText(c.esquerda, 0, c.largura, 5, c.campo)).display_format = c.formato;
    }
    R.summary.height = 7;
    R.summary.Add(r::Label(100, 1, 20, 5, "Total")).font.bold = true;
    // The amount format doubles as the mark of a column to be totalled. A new amount column with
    // another format string would get no sum.
    for (const Coluna& c : colunas)
        if (std::string(c.formato) == "##,##0.00")
            R.summary.Add(r::Calc(c.esquerda, 1, c.largura, 5, r::CalcKind::Sum, c.campo)).display_format = c.formato;
    R.page_footer.height = 8;
    R.page_footer.Add(r::Label(0, 1, 60, 5, "TALVO - Sistemas Corporativos"));
    R.page_footer.Add(r::Label(62, 1, 60, 5, "")).name = "lblUsuario";
    R.page_footer.Add(r::Label(124, 1, 14, 5, "Emissão:"));
    R.page_footer.Add(r::SystemData(138, 1, 36, 5, r::SystemKind::DateTime)).display_format = "mm/dd/yyyy h:nn:ss";
    R.page_footer.Add(r::SystemData(176, 1, 14, 5, r::SystemKind::PageNumber));
}

// Runs the base class first, then prepares what searching and editing depend on.
void TF_Titulo_Pagar::FormCreate(Component* Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    // The detail form gets a reference to this form, since it works on this form's dataset and
    // shares its state.
    F_Titulo_Pagar_Detalhe = Create<TF_Titulo_Pagar_Detalhe>(this, *this);
    F_Titulo_Pagar_DataPagamento = Create<TF_Titulo_Pagar_DataPagamento>(this);
    // With "O" the deletion check on origin is off, which holds for a form that is created but not
    // shown. FormShow changes it to "T" and so turns the check on.
    v_origem = "O";
    vCapitalGiro = false;
    // Kept before a search has touched the text. BeforeOpen overwrites the operator placeholders,
    // so later searches need this untouched copy to start from.
    sql_titulo_pagar = Q_TituloPagar.SQL().Text();
    Q_BloqueiaAlteracaoTitulo.ParamByName("CODIGO_EMPRESA").SetValue(U_TALVO::EmpresaAtual());
    Q_BloqueiaAlteracaoTitulo.Open();
}

// The two forms are held in global references that may by now point to those of another instance,
// so each is released just when this form owns it.
void TF_Titulo_Pagar::FormDestroy(Component* Sender)
{
    TF_EntryGrid2::FormDestroy(Sender);
    if (F_Titulo_Pagar_Detalhe && F_Titulo_Pagar_Detalhe->Owner() == this)
        F_Titulo_Pagar_Detalhe->Release();
    if (F_Titulo_Pagar_DataPagamento && F_Titulo_Pagar_DataPagamento->Owner() == this)
        F_Titulo_Pagar_DataPagamento->Release();
}

// Brings the window to its starting state each time it is shown: the company list is read again,
// all companies and the first search field are selected, and a search runs at once.
void TF_Titulo_Pagar::FormShow(Component* Sender)
{
    Q_Empresa.Close();
    Q_Empresa.Open();
    Combo_Empresa->SetKeyValue(Variant(0.0));
    ComboBox1->SetItemIndex(0);
    // Called directly so that the operators match the field just selected, whether or not setting
    // the index raises the event.
    ComboBox1Change(ComboBox1);
    B_PesquisaClick(B_Pesquisa);
    // Anything other than 1 in the setting, including no setting, leaves the receipt button
    // hidden.
    B_Recibo->Visible = Num(U_TALVO::LeConfiguracao("Recibo_Titulo_Pagar")) == 1;
    titulo = false;
    utiliza_devolucao = 0;
    v_CadastroContrato = false;
    // From here on titles that come from invoices, contracts, advances and conversions cannot be
    // deleted through this window; see Q_TituloPagarBeforeDelete.
    v_origem = "T";
    TF_EntryGrid2::FormShow(Sender);
}

void TF_Titulo_Pagar::FormKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F9) {
        B_PesquisaClick(B_Pesquisa);
        // Clearing the key keeps F9 from reaching the focused control as well.
        Key = 0;
    }
}

// Enter in the grid moves to the next column; any other key, or Enter elsewhere, is left to the
// base form.
void TF_Titulo_Pagar::FormKeyPress(Component* Sender, char& Key)
{
    if (Key != '\r' || ActiveControl() != DBGrid1) {
        TF_EntryGrid2::FormKeyPress(Sender, Key);
        return;
    }
    // Clearing the key stops Enter from being handled a second time.
    Key = 0;
    DBGrid1->NextColumnWrapping();
}

void TF_Titulo_Pagar::B_NovoClick(Component*)
{
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    // Instalments are open to a new title; B_AlteraClick switches the button off for an existing
    // one. The detail form is reused, so both paths have to set it.
    F_Titulo_Pagar_Detalhe->b_parcela->Enabled = true;
    F_Titulo_Pagar_Detalhe->NovoRegistro(Q_TituloPagar);
}

// Opens the current title for editing or, when it is already endorsed or approved and its company
// does not allow changes, just for viewing.
void TF_Titulo_Pagar::B_AlteraClick(Component*)
{
    if (!Q_TituloPagar.Active() || Q_TituloPagar.IsEmpty())
        return;
    TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
    // Both counts come from the approval history as it was when the list was opened.
    const bool aprovadoOuVistado = Num(Q_TituloPagar.FieldByName("EXISTE_APROVACAO").AsVariant()) > 0 ||
                                   Num(Q_TituloPagar.FieldByName("EXISTE_VISTO").AsVariant()) > 0;
    // The setting is read for the title's company, which may differ from the one the user is
    // working in. A company without parameters gives null, which counts as not allowed.
    const Variant altera = U_TALVO::PrimeiroValor(
        {"SELECT ALTERA_TITULO_PAGAR FROM TALVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"},
        {{"EMPRESA", Q_TituloPagar.FieldByName("CODIGO_EMPRESA").AsVariant()}});
    if (!aprovadoOuVistado || Num(altera) != 0) {
        detalhe.AtivaOuDesativa = true;
        // The text has to be taken before AlteraRegistro, while the row still holds the old
        // values.
        Log_Talvo = LogAlteracao(Q_TituloPagar);
        detalhe.b_parcela->Enabled = false;
        detalhe.AlteraRegistro(Q_TituloPagar);
    } else {
        detalhe.AtivaOuDesativa = false;
        // The form is shown without putting the row into edit mode, and AtivaOuDesativa set to
        // false tells it that the title is for viewing.
        detalhe.ShowModal();
    }
    // Runs after editing and after viewing alike.
    detalhe.ReabreTotal();
}

void TF_Titulo_Pagar::B_ExcluiClick(Component*)
{
    if (!Q_TituloPagar.Active() || Q_TituloPagar.IsEmpty())
        return;
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    // Taken before the deletion, since afterwards the current row is no longer this title. The
    // deletion can still be refused in Q_TituloPagarBeforeDelete.
    Log_Talvo = LogExclusao(Q_TituloPagar);
    F_Titulo_Pagar_Detalhe->ExcluiRegistro(Q_TituloPagar);
}

// The selected titles, walked from the first row, go to key 0 of the key list; the request is
// printed and only a printed request marks them.
void TF_Titulo_Pagar::b_solicitacaoClick(Component*)
{
    if (!Q_TituloPagar.Active() || Q_TituloPagar.IsEmpty())
        return;
    PrintDialog impressora(nullptr);
    // Cancelling the dialog leaves before the key list is touched.
    if (!impressora.Execute())
        return;
    // Clears list 0 first, so that keys from an earlier request do not end up in this one.
    U_TALVO::LimpaClausulaIn(0);
    bool selecionado = false;
    // The walk moves the dataset's cursor through all rows, so the bound controls are detached to
    // keep the grid from following. Both the normal and the failing path have to switch them on
    // again.
    Q_TituloPagar.DisableControls();
    try {
        for (Q_TituloPagar.First(); !Q_TituloPagar.Eof(); Q_TituloPagar.Next())
            if (DBGrid1->RowSelected(Q_TituloPagar.GetBookmark())) {
                U_TALVO::InsereClausulaIn(0, Q_TituloPagar.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
                selecionado = true;
            }
        // The user's position is not restored: the cursor ends on the first row.
        Q_TituloPagar.First();
    } catch (...) {
        Q_TituloPagar.EnableControls();
        throw;
    }
    Q_TituloPagar.EnableControls();
    // With no row selected nothing is printed, and the list stays empty.
    if (selecionado)
        U_Relatorio_Solicitacao_Cheque::ImprimeSolicitacao(this);
}

void TF_Titulo_Pagar::B_PrintClick(Component* Sender)
{
    // The handler acts for its own button alone; a call with another sender does nothing.
    if (Sender != B_Print)
        return;
    const std::pair<CheckBox*, const char*> caixas[] = {
        {CheckBox1, "Abertos"}, {CheckBox2, "Liquidados"}, {CheckBox3, "Vencidos"}, {CheckBox4, "PagFor"}};
    // Writes the current state of each box into the label of the same name, giving "[X] Abertos"
    // or "[ ] Abertos". The labels show the boxes as they are now, while the rows come from the
    // last search.
    for (const auto& [caixa, nome] : caixas)
        ppRelatorio.page_header.Find(std::string("chk") + nome).text = std::string(caixa->Checked() ? "[X] " : "[ ] ") + nome;
    ppRelatorio.page_header.Find("lblEmpresa").text = "Empresa: " + Combo_Empresa->Text();
    ppRelatorio.page_footer.Find("lblUsuario").text = "Usuário: " + Trim(U_TALVO::UsuarioAtual());
    auto& logo = ppRelatorio.page_header.Find("imgLogo");
    // The logo is fetched once and kept in the report. After a failure the image stays empty, so
    // the next print tries again.
    if (logo.image_data.empty()) {
        try {
            if (const auto imagem = U_TALVO::LogotipoEmpresa())
                logo.image_data.assign(imagem->begin(), imagem->end());
        } catch (const std::exception&) {
            // the listing goes without the logo
        }
    }
    Q_TituloPagar.DisableControls();
    // Switches the controls on again however the preview ends, including by an exception. It is
    // declared before preview, so the preview form is destroyed first and the controls come back
    // last.
    struct Reabilita {
        Query& q;
        ~Reabilita() { q.EnableControls(); }
    } reabilita{Q_TituloPagar};
    const Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(ppRelatorio);
}

// Sets what the company search and the button search have in common. RETORNO_PAGFOR is left to the
// callers, which treat it differently.
void TF_Titulo_Pagar::ParametrosPesquisa()
{
    const Variant empresa = Combo_Empresa->KeyValue();
    // No selection is passed as 0, which means all permitted companies.
    Q_TituloPagar.ParamByName("EMPRESA").SetValue(empresa.IsNull() ? Variant(0.0) : empresa);
    Q_TituloPagar.ParamByName("USUARIO").SetAsString(Trim(U_TALVO::UsuarioAtual()));
    // A search by key leaves the typed number in this parameter, and AbreTitulo leaves its title's
    // key. Without the reset the next search would be taken for a request for that one title and
    // skip the state filters.
    Q_TituloPagar.ParamByName("CHAVE").SetAsFloat(0);
    Q_TituloPagar.ParamByName("ABERTO").SetAsString(CheckBox1->Checked() ? "S" : "N");
    Q_TituloPagar.ParamByName("LIQUIDADO").SetAsString(CheckBox2->Checked() ? "S" : "N");
    Q_TituloPagar.ParamByName("VENCIDO").SetAsString(CheckBox3->Checked() ? "S" : "N");
}

void TF_Titulo_Pagar::B_PesquisaClick(Component*)
{
    const WaitCursor ampulheta;
    Q_TituloPagar.Close();
    // The last open replaced the "==" placeholders by a real operator, so the saved text is put
    // back to let the newly chosen operator take effect. It comes before the parameters are set
    // because a new text rebuilds them.
    Q_TituloPagar.SQL().SetText(sql_titulo_pagar);
    ParametrosPesquisa();
    Q_TituloPagar.ParamByName("RETORNO_PAGFOR").SetAsFloat(CheckBox4->Checked() ? 1 : 0);
    Q_TituloPagar.Open();
}

void TF_Titulo_Pagar::Combo_EmpresaCloseUp(Component*)
{
    // The PagFor filter of the last search is carried over instead of being read from CheckBox4,
    // while the other state boxes are read afresh by ParametrosPesquisa.
    const Variant retorno = Q_TituloPagar.ParamByName("RETORNO_PAGFOR").Value();
    Q_TituloPagar.Close();
    ParametrosPesquisa();
    Q_TituloPagar.ParamByName("RETORNO_PAGFOR").SetValue(retorno);
    Q_TituloPagar.Open();
}

// Opens one title by its key for any permitted company. A key other than 0 makes AtivaCriterios
// use the key block and skip the state blocks, so settled and overdue titles are found too. The
// limits on what the user may see still apply.
void TF_Titulo_Pagar::AbreTitulo(double Chave)
{
    Q_TituloPagar.Close();
    Q_TituloPagar.SQL().SetText(sql_titulo_pagar);
    Q_TituloPagar.ParamByName("EMPRESA").SetAsFloat(0);
    Q_TituloPagar.ParamByName("USUARIO").SetAsString(Trim(U_TALVO::UsuarioAtual()));
    Q_TituloPagar.ParamByName("CHAVE").SetAsFloat(Chave);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        Q_TituloPagar.ParamByName(p).SetAsString("S");
    Q_TituloPagar.ParamByName("RETORNO_PAGFOR").SetAsFloat(0);
    Q_TituloPagar.Open();
}

// Settled titles have no outstanding electronic return, so ticking this box drops the PagFor
// filter. Clearing it changes nothing else.
void TF_Titulo_Pagar::CheckBox2Click(Component*)
{
    if (CheckBox2->Checked())
        CheckBox4->SetChecked(false);
}

// The PagFor block asks for unsettled titles, so ticking the box selects open and overdue ones and
// clears the settled ones. Clearing CheckBox2 here cannot loop back, because its handler acts just
// when it is ticked.
void TF_Titulo_Pagar::CheckBox4Click(Component*)
{
    if (!CheckBox4->Checked())
        return;
    CheckBox1->SetChecked(true);
    CheckBox3->SetChecked(true);
    CheckBox2->SetChecked(false);
}

void TF_Titulo_Pagar::ComboBox1Change(Component*)
{
    // ItemIndex is -1 when nothing is selected, and that would make OperadoresItem throw.
    ComboBox2->Items = OperadoresItem(std::max(ComboBox1->ItemIndex(), 0));
    // The operator lists differ between text fields and comparable ones, so the old position could
    // mean something else or not exist.
    ComboBox2->SetItemIndex(0);
}

// The blocks are switched on the text, which rebuilds the parameters: their values are carried
// over, then the search's own are set.
void TF_Titulo_Pagar::Q_TituloPagarBeforeOpen(Dataset&)
{
    Query& q = Q_TituloPagar;
    std::vector<std::pair<std::string, Variant>> valores;
    // Copied before the SQL is changed, with names in upper case so that the lookups below do not
    // depend on how a parameter was written.
    for (int i = 0; i < q.Params().Count(); ++i)
        valores.emplace_back(platform::text::UpperCase(q.Params()[i].Name()), q.Params()[i].Value());
    // Looks in the copy rather than in the query, whose parameters may be gone once blocks are
    // switched off. An unknown name gives null.
    auto valor = [&](const char* nome) {
        for (const auto& [n, v] : valores)
            if (n == nome)
                return v;
        return Variant::Null();
    };
    // Starts from no criteria at all, so that blocks left on by an earlier open do not add to the
    // new ones.
    U_TALVO::AtivaBlocoSQL(q, TodosBlocos(), false);
    AtivaCriterios(Num(valor("EMPRESA")) != 0, Num(valor("CHAVE")) != 0, Num(valor("RETORNO_PAGFOR")) == 1,
                   valor("ABERTO").AsString(), valor("LIQUIDADO").AsString(), valor("VENCIDO").AsString());
    // A parameter whose block is now off may no longer exist, so it is looked up and skipped when
    // missing. Empty values are passed as null.
    for (const auto& [nome, v] : valores)
        if (platform::db::Param* p = q.Params().FindParam(nome))
            p->SetValue(v.IsEmpty() ? Variant::Null() : v);
    // These three are numeric flags in which 0 means no filter, so a value that was not set
    // becomes 0 rather than null.
    for (const char* p : {"EMPRESA", "CHAVE", "RETORNO_PAGFOR"})
        if (valor(p).IsNull())
            q.ParamByName(p).SetAsFloat(0);
    // The server's day without its time serves the due date filters and the amounts and rates
    // alike, so a title due today is not overdue at any hour of the day.
    q.ParamByName("HOJE").SetAsDateTime(platform::text::DateOf(U_TALVO::DataHoraServidor()));
    q.ParamByName("USUARIO").SetAsString(Trim(U_TALVO::UsuarioAtual()));
    // Has to come last: the typed value must win over the one carried over from the previous open.
    ValoresPesquisa();
}

// Who may see what, one title or the states, the typed content's block with its operator.
void TF_Titulo_Pagar::AtivaCriterios(bool Empresa, bool Chave, bool Retorno, const std::string& Aberto,
                                     const std::string& Liquidado, const std::string& Vencido)
{
    Query& q = Q_TituloPagar;
    // Titles are limited to those the user created when the employee record says 0. A user without
    // a record, or with a null there, is not limited, which is why null is tested before Num would
    // turn it into 0.
    const Variant todos = U_TALVO::PrimeiroValor(
        {"SELECT VISUALIZAR_TITULO_PAGAR FROM TALVO_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)"});
    if (!todos.IsNull() && Num(todos) == 0)
        U_TALVO::AtivaBlocoSQL(q, {"CRITERIO-U"}, true);
    // Applies to each open: titles whose species has not been granted to the user stay hidden,
    // even when asked for by key.
    U_TALVO::AtivaBlocoSQL(q, {"CRITERIO-U2"}, true);
    if (Empresa)
        U_TALVO::AtivaBlocoSQL(q, {"CRITERIO-E"}, true);
    if (Retorno)
        U_TALVO::AtivaBlocoSQL(q, {"CRITERIO-R"}, true);
    // Replaces the placeholder in the SQL lines that contain the block's name. A numbered block
    // therefore has to stay whole on one line of the SQL, with its marker and its operator
    // together.
    auto trocaOperador = [&](const std::string& bloco, const std::string& operador) {
        platform::db::StringList& sql = q.SQL();
        for (int i = 0; i < sql.Count(); ++i)
            if (sql[i].find(bloco) != std::string::npos)
                sql.Set(i, U_TALVO::SubstituiTexto(sql[i], kOperadorBloco, operador));
    };
    // A request for one title uses the key block with equality in place of the state blocks.
    // Otherwise the state boxes choose the blocks, and an empty choice adds no state filter.
    if (Chave) {
        U_TALVO::AtivaBlocoSQL(q, {NomeBloco(1)}, true);
        trocaOperador(NomeBloco(1), "=");
    } else if (const auto blocos = U_Titulo_Receber_Novo::BlocosSituacao(Aberto == "S", Liquidado == "S", Vencido == "S");
               !blocos.empty()) {
        U_TALVO::AtivaBlocoSQL(q, blocos, true);
    }
    const int item = ComboBox1->ItemIndex();
    // Blank content adds no criterion. The key block is skipped when a single title was requested,
    // because it is already on with "=" and must not take the operator chosen on screen.
    if (item >= 0 && !Trim(Word_Search->Text()).empty() && !(Chave && item == 1)) {
        U_TALVO::AtivaBlocoSQL(q, {NomeBloco(item)}, true);
        trocaOperador(NomeBloco(item), U_Titulo_Receber_Novo::OperadorSQL(ComboBox2->Text()));
    }
}

// The typed content to its parameter, as text, number (decimal comma) or date; a content that is
// neither raises the conversion's error and the query stays closed.
void TF_Titulo_Pagar::ValoresPesquisa()
{
    // The same tests as in AtivaCriterios decide whether there is anything to fill, so a numbered
    // block that was switched on gets its value here.
    const int item = ComboBox1->ItemIndex();
    const std::string conteudo = Trim(Word_Search->Text());
    if (item < 0 || conteudo.empty())
        return;
    const ItemPesquisa& pesquisa = kItensPesquisa[static_cast<size_t>(item)];
    platform::db::Param* p = Q_TituloPagar.Params().FindParam(pesquisa.parametro);
    if (!p)
        return;
    switch (pesquisa.tipo) {
    case TipoConteudo::Texto:
        // The text is prepared together with the operator and the case option, since these decide
        // how it has to look to match.
        p->SetAsString(U_Titulo_Receber_Novo::ValorTexto(conteudo, ComboBox2->Text(), RG_Caixa->ItemIndex(), -1));
        break;
    case TipoConteudo::Numero:
        p->SetAsFloat(platform::text::StrToFloat(conteudo));
        break;
    case TipoConteudo::Data:
        p->SetAsDateTime(platform::text::StrToDate(conteudo));
        break;
    }
}

// Display formats are set again after each open. Amounts show two decimals, exchange rates four.
void TF_Titulo_Pagar::Q_TituloPagarAfterOpen(Dataset& Q)
{
    for (const char* campo :
         {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
          "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO",
          "VALOR_ATUALIZADO", "VALOR_ATUALIZADO_DOLAR", "VALOR_TOTAL", "VALOR_LIQUIDO_DOLAR"})
        Q.FieldByName(campo).DisplayFormat = ",0.00";
    for (const char* campo : {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        Q.FieldByName(campo).DisplayFormat = ",0.0000";
}

// Fills a new row with defaults. General ones come first, because those of an open purchase
// invoice, set near the end, replace some of them, such as species, origin and value.
void TF_Titulo_Pagar::Q_TituloPagarAfterInsert(Dataset& Q)
{
    // The key is taken at once from the sequence, so it is known before the title is saved.
    // Cancelling the insert leaves a gap in the numbering.
    Q.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_TITULO_PAGAR"));
    const Variant escolhida = Combo_Empresa->KeyValue();
    // "All companies" has key 0 and cannot own a title, so the user's current company takes its
    // place.
    const Variant empresa = Num(escolhida) == 0 ? U_TALVO::EmpresaAtual() : escolhida;
    Q.FieldByName("CODIGO_EMPRESA").SetValue(empresa);
    Q.FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(
        U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", empresa));
    // The collection company is the one set in the parameters of the user's current company, not
    // of the one selected in the list, and falls back to the current company when nothing is set.
    const Variant localParametro = U_TALVO::RetornaCampo("TALVO_FIN.PARAMETROS", "CODIGO_EMPRESA_LOCAL_TIT_PAGAR",
                                                         "CODIGO_EMPRESA", "", U_TALVO::EmpresaAtual());
    const Variant local = localParametro.IsNull() ? U_TALVO::EmpresaAtual() : localParametro;
    Q.FieldByName("CODIGO_EMPRESA_LOCAL").SetValue(local);
    Q.FieldByName("RAZAO_SOCIAL_LOCAL").SetValue(
        U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", local));
    Q.FieldByName("CODIGO_USUARIO").SetAsInteger(U_TALVO::CodigoUsuarioAtual());
    // "D" is the origin whose issue date can be checked against the permitted window; see
    // habilitarDataEmissao.
    Q.FieldByName("ORIGEM").SetAsString("D");
    Q.FieldByName("USUARIO_CRIACAO").SetAsString(U_TALVO::UsuarioAtual());
    Q.FieldByName("MODALIDADE_PAGAMENTO").SetAsString("00");
    for (const char* campo : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
                              "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS",
                              "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"})
        Q.FieldByName(campo).SetAsFloat(0);
    // The two fields express the same choice and have to agree. Before a post TIPO_DESCONTO is
    // worked out again from the displayed sign.
    Q.FieldByName("TIPO_DESCONTO").SetAsString("P");
    Q.FieldByName("DESC_TIPO_DESCONTO").SetAsString("%");
    EspeciePadrao(Q);
    // The currency follows the company chosen above, and its description is looked up for display.
    const Variant indice = U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "CODIGO_INDICE", "CODIGO_EMPRESA", "", empresa);
    Q.FieldByName("CODIGO_INDICE").SetValue(indice);
    Q.FieldByName("DESCRICAO_INDICE").SetValue(
        U_TALVO::RetornaCampo("TALVO_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "", indice));
    for (const char* campo : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        Q.FieldByName(campo).DisplayFormat = Q.FieldByName("VALOR").DisplayFormat;
    // Comes after the general defaults so that the invoice's data prevail.
    DefaultsNotaEntrada(Q);
    // Uses the same clock as VerificaDataEmissao, so an untouched default lies inside the
    // permitted window.
    Q.FieldByName("DATA_EMISSAO").SetAsDateTime(platform::text::Today());
}

// The first species the user may use, "DUP" before "TIT" before any other.
void TF_Titulo_Pagar::EspeciePadrao(Dataset& Q)
{
    // Ranks the species granted to the user and takes rank 1. With "CHQ" and "TIT" granted, "TIT"
    // sorts as 1 and "CHQ" as 2, so "TIT" is chosen; equal ranks go by code.
    const auto especie = U_TALVO::RetornaRegistro(
        "(SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO,"
        "        ROW_NUMBER() OVER (ORDER BY DECODE(E.CODIGO_ESPECIE, 'DUP', 0, 'TIT', 1, 2), E.CODIGO_ESPECIE) ORDEM"
        "   FROM TALVO_FIN.ESPECIE_TITULO E"
        "   JOIN TALVO_FIN.ESPECIE_TITULO_USUARIO U ON U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO"
        "  WHERE U.USUARIO = UPPER(TRIM(USER)))",
        "SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO", "ORDEM", "", Variant(1));
    // A user with no species granted gets no default, and the fields stay as they are.
    if (!especie)
        return;
    Q.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetAsFloat(platform::text::StrToFloat((*especie)[0].AsString()));
    Q.FieldByName("CODIGO_ESPECIE").SetAsString((*especie)[1].AsString());
    Q.FieldByName("DESCRICAO_ESPECIE_TITULO").SetAsString((*especie)[2].AsString());
}

// A payable of the purchase invoice whose header is open takes the invoice's data.
void TF_Titulo_Pagar::DefaultsNotaEntrada(Dataset& Q)
{
    // The hook is asked once and its answer kept, so all the fields come from the same invoice.
    if (!NotaEntradaDetalhe)
        return;
    const std::optional<NotaEntradaAtual> nota = NotaEntradaDetalhe();
    if (!nota)
        return;
    Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(nota->sequencial_nota_entrada);
    Q.FieldByName("CODIGO_EMPRESA").SetValue(nota->codigo_empresa);
    // An invoice without a supplier is taken as one of a customer, and just one of the two codes
    // is set.
    if (nota->codigo_fornecedor.IsNull())
        Q.FieldByName("CODIGO_CLIENTE").SetValue(nota->codigo_cliente);
    else
        Q.FieldByName("CODIGO_FORNECEDOR").SetValue(nota->codigo_fornecedor);
    // Marks the title as coming from an invoice, which later keeps it from being deleted through
    // the shown window.
    Q.FieldByName("ORIGEM").SetAsString("M");
    Q.FieldByName("VALOR").SetValue(nota->valor_total);
    Q.FieldByName("NUMERO_TITULO").SetAsString(nota->nota_entrada.AsString());
    // The format without decimals or separators turns the invoice number into plain digits; a null
    // number gives "0".
    Q.FieldByName("NUMERO_TITULO_BANCO").SetAsString(platform::text::FormatFloat("0", Num(nota->nota_entrada)));
    // The species is looked for in three steps: that of the invoice's category, then the default
    // of the invoice's company, and last the code on the invoice itself.
    const auto daCategoria = U_TALVO::RetornaRegistro(
        "TALVO_MAT.CATEGORIA_NOTA_ENTRADA C JOIN TALVO_FIN.ESPECIE_TITULO E"
        " ON E.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO",
        "E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO", "C.SEQUENCIAL_CATEGORIA_ENTRADA", "",
        nota->sequencial_categoria_entrada);
    const auto padrao = daCategoria ? nullptr
                                    : U_TALVO::RetornaRegistro(
                                          "TALVO_MAT.PARAMETRO_MATERIAIS P JOIN TALVO_FIN.ESPECIE_TITULO E"
                                          " ON E.SEQUENCIAL_ESPECIE_TITULO = P.SEQUENCIAL_ESPECIE_DEFAULT",
                                          "E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO", "P.CODIGO_EMPRESA",
                                          "", nota->codigo_empresa);
    // Both lookups return the same three columns in the same order, so one block can read either
    // result.
    if (const auto* especie = daCategoria ? daCategoria.get() : padrao.get()) {
        Q.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetAsFloat(platform::text::StrToFloat((*especie)[0].AsString()));
        Q.FieldByName("CODIGO_ESPECIE").SetAsString((*especie)[1].AsString());
        Q.FieldByName("DESCRICAO_ESPECIE_TITULO").SetAsString((*especie)[2].AsString());
    } else {
        Q.FieldByName("SEQUENCIAL_ESPECIE_TITULO")
            .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "",
                                            nota->especie));
    }
    Q.FieldByName("RAZAO_SOCIAL_FORNECEDOR")
        .SetValue(U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "",
                                        Q.FieldByName("CODIGO_FORNECEDOR").AsVariant()));
}

// Completes and checks the row before it is stored. The checks run in sequence and the first
// failure aborts the post, so the user sees one message at a time. Fields set before the failure
// keep their new values in the row being edited.
void TF_Titulo_Pagar::Q_TituloPagarBeforePost(Dataset& Q)
{
    TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
    if (Vazio(Q.FieldByName("MODALIDADE_PAGAMENTO")))
        Q.FieldByName("MODALIDADE_PAGAMENTO").SetAsString("00");
    // The name is filled from the supplier's record, so an empty one means that no valid supplier
    // was chosen.
    if (Vazio(Q.FieldByName("RAZAO_SOCIAL_FORNECEDOR")))
        Refusa("Fornecedor inexistente ou inativo!");
    // The key is derived again from the code, so a code typed over the old one is honoured. An
    // unknown code leaves no key, and the check of the granted species below then refuses the
    // title.
    Q.FieldByName("SEQUENCIAL_ESPECIE_TITULO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "",
                                        Q.FieldByName("CODIGO_ESPECIE").AsVariant()));
    const Variant descricao = U_TALVO::PrimeiroValor({"SELECT SUBSTR(TALVO_FIN.DESCRICAO_TITULO(:T), 1, 40) FROM DUAL"},
                                                     {{"T", Q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant()}});
    // A title not stored yet has no description in the database: it takes its supplier's name.
    Q.FieldByName("FAVORECIDO").SetValue(descricao.IsNull() ? Q.FieldByName("RAZAO_SOCIAL_FORNECEDOR").AsVariant() : descricao);
    VerificaMatricula(Q);
    // The cost rows belong to the detail form and are passed in, so this check depends on that
    // form's query.
    VerificaVencimentoFuturo(Q, detalhe.Q_Custo_Titulo_Pagar);
    VerificaFornecedor(Q);
    VerificaContrato(Q);
    // Replaces whatever the field holds by the sum of the rebates recorded as occurrences that
    // update the title: two of 10 and 15 give 25, and none give 0.
    Q.FieldByName("ABATIMENTO")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT NVL(SUM(TO_NUMBER(H.COMPLEMENTO)), 0) FROM TALVO_FIN.HISTORICO_OCORRENCIA H",
                                          "  JOIN TALVO_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR",
                                          " WHERE H.SEQUENCIAL_TITULO_PAGAR = :T AND O.TIPO_COMPLEMENTO = 'N'",
                                          "   AND O.CAMPO_MODIFICACAO = 'A' AND O.TIPO_MODIFICACAO = 'A'",
                                          "   AND O.ATUALIZA_TITULO = 1"},
                                         {{"T", Q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant()}}));
    // The same table limits the main query. A title stored for a company outside it could not be
    // seen by its own author.
    auto permitida = [](const Variant& empresa) {
        return Num(U_TALVO::PrimeiroValor(
                   {"SELECT COUNT(*) FROM TALVO.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :E"}, {{"E", empresa}})) > 0;
    };
    if (!permitida(Q.FieldByName("CODIGO_EMPRESA").AsVariant()))
        Refusa("Empresa não permitida para este usuário! ");
    if (!permitida(Q.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant()))
        Refusa("Local de Cobrança não permitido para este usuário! ");
    // A discount needs a last day on which it holds. The message and the abort are written out,
    // rather than left to Refusa, so that the focus can go to the date in between.
    if (Num(Q.FieldByName("DESCONTO").AsVariant()) != 0 && Q.FieldByName("DATA_DESCONTO").IsNull()) {
        MessageDlg("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, "
                   "verifique!",
                   MsgDlgType::Error, mbOK);
        detalhe.Foca(detalhe.DBDateEdit4);
        platform::db::Abort();
    }
    // Checks the final species against the user's grants, which are stored in upper case.
    const Variant concedida = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = :E",
         "   AND USUARIO = UPPER(TRIM(:USUARIO))"},
        {{"E", Q.FieldByName("SEQUENCIAL_ESPECIE_TITULO").AsVariant()}, {"USUARIO", Variant(U_TALVO::UsuarioAtual())}});
    if (Num(concedida) == 0) {
        MessageDlg(kEspecieNaoPermitida, MsgDlgType::Error, mbOK);
        detalhe.Foca(detalhe.DBEdit15);
        platform::db::Abort();
    }
    // The sign on screen decides: "%" gives "P", and anything else, also an empty sign, gives "V".
    Q.FieldByName("TIPO_DESCONTO").SetAsString(Q.FieldByName("DESC_TIPO_DESCONTO").AsString() == "%" ? "P" : "V");
    VerificaDataEmissao(Q);
    VerificaFavorecido(Q);
}

// An academic title's document is an enrolment of a course of the title's company.
void TF_Titulo_Pagar::VerificaMatricula(Dataset& Q)
{
    if (Q.FieldByName("ORIGEM").AsString() != "C")
        return;
    double matricula = 0;
    // Accepts a whole number only: "123" passes, while "12.5", an empty document or letters do
    // not. Those skip the database and count as no enrolment, which is refused below.
    const bool inteiro = platform::text::TryStrToFloat(platform::text::Trim(Q.FieldByName("DOCUMENTO").AsString()), matricula) &&
                         matricula == static_cast<double>(static_cast<long long>(matricula));
    const Variant daEmpresa =
        inteiro ? U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_ACAD.MATRICULA M",
                                          "  JOIN TALVO_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE",
                                          "  JOIN TALVO_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO",
                                          " WHERE M.ID_MATRICULA = :MATRICULA AND C.CODIGO_EMPRESA = :EMPRESA"},
                                         {{"MATRICULA", Variant(matricula)},
                                          {"EMPRESA", Q.FieldByName("CODIGO_EMPRESA").AsVariant()}})
                : Variant(0);
    if (Num(daEmpresa) == 0)
        Refusa("A matrícula informada não pertence a mesma empresa do título!");
}

// A title with cost rows falls due within the local company's future-due days.
void TF_Titulo_Pagar::VerificaVencimentoFuturo(Dataset& Q, Dataset& Custos)
{
    // A title without cost rows, or whose cost query is closed, is not limited.
    if (!Custos.Active() || Custos.IsEmpty())
        return;
    const double dias = Num(U_TALVO::PrimeiroValor(
        {"SELECT DIAS_VENCIMENTO_FUTURO_PAGAR FROM TALVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"},
        {{"EMPRESA", Q.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant()}}));
    // Zero, a negative number or no parameter at all means that there is no limit. A missing date
    // ends the check as well.
    if (dias <= 0 || Q.FieldByName("DATA_EMISSAO").IsNull() || Q.FieldByName("DATA_VENCIMENTO").IsNull())
        return;
    // Dropping the time of day counts whole days. Issued on the 1st and due on the 31st makes 30
    // days, which a limit of 30 accepts and one of 29 refuses.
    const double prazo = std::floor(Q.FieldByName("DATA_VENCIMENTO").AsDateTime().Value()) -
                         std::floor(Q.FieldByName("DATA_EMISSAO").AsDateTime().Value());
    if (prazo > dias)
        Refusa("Data vencimento maior que " + platform::text::FormatFloat("0", dias) + " dias!", MsgDlgType::Information);
}

// The supplier: an inactive one, or one whose entity is inactive, is refused.
void TF_Titulo_Pagar::VerificaFornecedor(Dataset& Q)
{
    const auto fornecedor = U_TALVO::RetornaRegistro("TALVO_MAT.FORNECEDOR", "SITUACAO, ID_ENTIDADE", "CODIGO_FORNECEDOR",
                                                     "", Q.FieldByName("CODIGO_FORNECEDOR").AsVariant());
    // An unknown supplier code passes here; the supplier's name has already been checked in the
    // BeforePost handler.
    if (!fornecedor)
        return;
    if ((*fornecedor)[0].AsString() == "I")
        Refusa("ATENÇÃO: Este fornecedor está inativo !");
    const std::string entidade = (*fornecedor)[1].AsString();
    // A supplier that is not linked to an entity is judged by its own status alone.
    if (!entidade.empty() && U_TALVO::EntidadeAtiva(platform::text::StrToFloat(entidade)) == 0)
        Refusa("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
}

// A contract title without an exchange contract names a contract of its supplier.
void TF_Titulo_Pagar::VerificaContrato(Dataset& Q)
{
    // CONTRATO_CAMBIO is the number of exchange contracts that point to this title,
    // ID_CONTRATO_CAMBIO the one the title points to. A link in either direction makes the
    // contract unnecessary.
    if (Q.FieldByName("ORIGEM").AsString() != "T" || Num(Q.FieldByName("CONTRATO_CAMBIO").AsVariant()) != 0 ||
        Num(Q.FieldByName("ID_CONTRATO_CAMBIO").AsVariant()) != 0)
        return;
    if (Num(Q.FieldByName("ID_CONTRATO").AsVariant()) == 0)
        Refusa("É necessário informar o contrato !", MsgDlgType::Warning);
    // A contract that names no supplier fits any of them; one that does has to name the title's.
    // The contract's type must also be among the three listed.
    const Variant existe = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_FIN.CONTRATO C JOIN TALVO_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO",
         " WHERE C.ID_CONTRATO = :CONTRATO AND TC.TIPO IN ('FO', 'DP', 'CG')",
         "   AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :FORNECEDOR)"},
        {{"CONTRATO", Q.FieldByName("ID_CONTRATO").AsVariant()},
         {"FORNECEDOR", Q.FieldByName("CODIGO_FORNECEDOR").AsVariant()}});
    if (Num(existe) == 0)
        Refusa("Este contrato não pertence a este fornecedor !", MsgDlgType::Warning);
}

// Without the parameter the result is 0, which switches the check of the issue date off. A
// fraction of a day is cut off.
int TF_Titulo_Pagar::DiasEmissao()
{
    const Variant dias = U_TALVO::PrimeiroValor(
        {"SELECT VALOR_N FROM TALVO_FIS.PARAMETRO_CONTABIL WHERE NOME = 'p$dias_emissao_titulo_avulso'"});
    return dias.IsNull() ? 0 : static_cast<int>(dias.AsFloat());
}

// Holds for a row being inserted whose origin starts with "D", and just when a window is
// configured. The parameter comes last so that the database is asked only if the other conditions
// hold.
bool TF_Titulo_Pagar::habilitarDataEmissao(Dataset& DataSet)
{
    return DataSet.State() == DatasetState::Insert && DataSet.FieldByName("ORIGEM").AsString().starts_with("D") &&
           DiasEmissao() > 0;
}

void TF_Titulo_Pagar::VerificaDataEmissao(Dataset& Q)
{
    if (!habilitarDataEmissao(Q))
        return;
    const std::string recusa = ConfereDataEmissao(Q.FieldByName("DATA_EMISSAO").AsVariant(), platform::text::Today(),
                                                  DiasEmissao());
    if (recusa.empty()) {
        // Once the date has been accepted the field is locked and greyed, so that it is not
        // altered afterwards.
        F_Titulo_Pagar_Detalhe->DBDateEdit1->Enabled = false;
        F_Titulo_Pagar_Detalhe->DBDateEdit1->Color = clBtnFace;
        return;
    }
    MessageBox(recusa, "Atenção", MB_ICONWARNING | MB_OK);
    platform::db::Abort();
}

// The beneficiary's account of the supplier's entity; an approved title keeps its beneficiary.
void TF_Titulo_Pagar::VerificaFavorecido(Dataset& Q)
{
    const Variant favorecido = Q.FieldByName("CODIGO_FAVORECIDO").AsVariant();
    // The account has to belong to the supplier's entity and name the beneficiary's entity. When
    // several do, MIN picks the lowest id so that the choice is repeatable; when none does, the
    // field becomes null.
    if (Num(favorecido) > 0)
        Q.FieldByName("ID_CONTA_CORRENTE_ENTIDADE")
            .SetValue(U_TALVO::PrimeiroValor(
                {"SELECT MIN(CCE.ID_CONTA_CORRENTE_ENTIDADE) FROM TALVO_FIN.CONTA_CORRENTE_ENTIDADE CCE",
                 "  JOIN TALVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE",
                 "  JOIN TALVO_MAT.FORNECEDOR FV ON FV.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO",
                 " WHERE F.CODIGO_FORNECEDOR = :FORNECEDOR AND FV.CODIGO_FORNECEDOR = :FAVORECIDO"},
                {{"FORNECEDOR", Q.FieldByName("CODIGO_FORNECEDOR").AsVariant()}, {"FAVORECIDO", favorecido}}));
    else
        Q.FieldByName("ID_CONTA_CORRENTE_ENTIDADE").Clear();
    // A new title has no earlier beneficiary to protect.
    if (Q.State() != DatasetState::Edit)
        return;
    const Variant antigo = Q.FieldByName("CODIGO_FAVORECIDO").OldValue();
    // Null and 0 both mean no beneficiary, so going from one to the other is not a change.
    if (Num(antigo) == Num(favorecido))
        return;
    // The status is read from the table rather than from the row, because someone else may have
    // approved the title since the list was opened.
    const Variant situacao = U_TALVO::RetornaCampo("TALVO_FIN.TITULO_PAGAR", "SITUACAO_APROVACAO", "SEQUENCIAL_TITULO_PAGAR",
                                                   "", Q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    if (situacao.AsString() == "A")
        Refusa("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o processo de "
               "aprovação!");
}

void TF_Titulo_Pagar::Q_TituloPagarAfterPost(Dataset& Q)
{
    TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
    // With data replication in use the company is locked once the title has been posted with one.
    // Nothing here unlocks it again.
    if (Num(U_TALVO::LeConfiguracao("utiliza_replicacao_dados")) == 1 && !Q.FieldByName("CODIGO_EMPRESA").IsNull()) {
        detalhe.DBEdit20->ReadOnly = true;
        detalhe.DBEdit20->Color = clBtnFace;
        detalhe.b_Empresa->Enabled = false;
    }
    OrigensDoFormulario();
}

void TF_Titulo_Pagar::Q_TituloPagarAfterEdit(Dataset& Q)
{
    Q.FieldByName("VALOR_LIQUIDO").DisplayFormat = "##,###,##0.00";
    OrigensDoFormulario();
    // Reads the status and due date again from the table, since both may have changed after the
    // list was opened. Editing then starts from the current values.
    const auto guardado = U_TALVO::RetornaRegistro(
        "TALVO_FIN.TITULO_PAGAR",
        "SITUACAO_APROVACAO, DECODE(SITUACAO_APROVACAO, 'N', 'Pendente', 'V', 'Vistado', 'A', 'Aprovado', 'R', 'Não Aprovado'),"
        " TO_CHAR(DATA_VENCIMENTO, 'dd/mm/yyyy')",
        "SEQUENCIAL_TITULO_PAGAR", "", Q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    // A title that is not in the table yet has nothing to refresh.
    if (!guardado)
        return;
    Q.FieldByName("SITUACAO_APROVACAO").SetAsString((*guardado)[0].AsString());
    Q.FieldByName("SITUACAO").SetAsString((*guardado)[1].AsString());
    const std::string vencimento = (*guardado)[2].AsString();
    // Dates are compared as text in the same format, so a time of day makes no difference and an
    // equal date is not assigned again. A null date in the table leaves the row's own date alone.
    if (!vencimento.empty() && vencimento != Data(Q, "DATA_VENCIMENTO"))
        Q.FieldByName("DATA_VENCIMENTO").SetAsDateTime(platform::text::StrToDate(vencimento));
}

// "Conversão" only for conversion titles, "Folha Pagamento" and "Adiantamento" never chosen here.
void TF_Titulo_Pagar::OrigensDoFormulario()
{
    // Runs after an edit starts and after a post, because the allowed choices depend on the
    // title's origin.
    TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
    // The choice is switched off for a conversion title and never on here: its opener may have fixed it.
    if (Q_TituloPagar.FieldByName("ORIGEM").AsString() == "O")
        detalhe.RG_Origem->Enabled = false;
    else
        detalhe.HabilitaOrigem('O', false);
    detalhe.HabilitaOrigem('L', false);
    detalhe.HabilitaOrigem('A', false);
    detalhe.desabilita_origem_avulso();
}

void TF_Titulo_Pagar::Q_TituloPagarBeforeDelete(Dataset& Q)
{
    const std::string origem = Q.FieldByName("ORIGEM").AsString();
    // Titles of these origins belong to another screen, which has to undo its own side as well. A
    // screen that uses this form without showing it keeps v_origem at "O" and may delete them.
    if (v_origem != "O" && (origem == "M" || origem == "T" || origem == "A" || origem == "O"))
        Refusa("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão "
               "por suas respectivas Telas!",
               MsgDlgType::Information);
    // Without the approval process there is no history to protect, so the deletion goes ahead.
    if (Num(U_TALVO::LeConfiguracao("APROVACAO_PAGAMENTO")) != 1)
        return;
    // Counts entries of one kind in the approval history, not the current status, so an earlier
    // endorsement still blocks the deletion after the status has moved on.
    auto conta = [&](const char* tipo) {
        return Num(U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR_APROVACAO",
                                           " WHERE SEQUENCIAL_TITULO_PAGAR = :T AND TIPO = :TIPO"},
                                          {{"T", Q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant()},
                                           {"TIPO", Variant(std::string(tipo))}}));
    };
    // The order decides which message appears: a title both endorsed and approved is reported as
    // approved.
    if (conta("A") > 0)
        Refusa("Atenção! Não é permitido excluir um título já aprovado!", MsgDlgType::Information);
    if (conta("V") > 0)
        Refusa("Atenção! Não é permitido excluir um título já vistado!", MsgDlgType::Information);
    if (conta("R") > 0)
        Refusa("Atenção! Não é permitido excluir um título reprovado!", MsgDlgType::Information);
}

void TF_Titulo_Pagar::Q_TituloPagarAfterScroll(Dataset&)
{
    // The query can scroll before FormCreate has made the detail form, so the reference is tested.
    // The exit handler is called as if the user had left the field, to bring it in line with the
    // new row.
    if (F_Titulo_Pagar_Detalhe)
        F_Titulo_Pagar_Detalhe->edtOrdemExpExit(F_Titulo_Pagar_Detalhe->edtOrdemExp);
}

void TF_Titulo_Pagar::Registra_Log_Talvo(std::string& Log, const std::string& Action, const std::string& Form)
{
    const Variant ativa = U_TALVO::LeConfiguracao("ativa_log_auditoria");
    if (ativa.IsNull() || Num(ativa) != 0)
        return;
    U_TALVO::GravaLogAuditoria(Log, Action, Form);
    // Emptied after writing, so that the same text is not recorded again with the next action.
    // When nothing is written the caller's text is kept.
    Log.clear();
}

void TF_Titulo_Pagar::InserirTituloPagar(double) { MessageDlg("Teste", MsgDlgType::Warning, mbOK); }

// The host's window: the payables as the user opens them.
extern "C" __attribute__((visibility("default"))) void TitulosPagar()
{
    // Exported with C linkage so that the host can find it by its plain name. The call returns
    // when the user closes the window.
    F_Titulo_Pagar = Create<TF_Titulo_Pagar>(&App());
    try {
        F_Titulo_Pagar->ShowModal();
    } catch (...) {
        // Releases the form on a failure too, then passes the exception on to the host.
        F_Titulo_Pagar->Release();
        throw;
    }
    F_Titulo_Pagar->Release();
}
