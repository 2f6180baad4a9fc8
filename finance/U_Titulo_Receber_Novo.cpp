/*
 * Drives a searchable, sortable list of receivable titles and guards what is posted from it.
 * Opening the query runs Q_Titulo_ReceberBeforeOpen, which rewrites the statement's marked blocks
 * from the parameters and search controls, binds the values again and applies the grid's sort. New
 * and changed titles go through the detail form, while the dataset's events fill defaults, check
 * rules before a post and do the linking and due-date move after it. The flag vSelecao makes a
 * post bypass those rules. FormCreate has to run before the first search, since it creates the
 * detail form and keeps the untouched statement.
 */
#include "finance/U_Titulo_Receber_Novo.h"

#include "core/C_Global_Form.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "finance/U_Rel_DivergenciaHomologacao.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "finance/U_Titulo_Receber_Inconsistencias.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Format.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;
using platform::db::StringList;

ComponentRef<TF_Titulo_Receber_Novo> F_Titulo_Receber_Novo;

namespace U_Titulo_Receber_Novo {

// Constant initialisation leaves both hooks empty before any static constructor runs, so another
// module can assign one during start-up without this file overwriting it later. An empty hook is a
// normal state: the functions below then answer false.
constinit platform::component::Hook<std::optional<NotaTitulo>()> NotaFaturadaAtual;
constinit platform::component::Hook<bool()> EdicaoNotaExiste;

// Tests the hook before calling it, so with no hook set the answer is false. BeforePost asks this
// before it lets a new title of origin F through.
bool EdicaoNota() { return EdicaoNotaExiste && EdicaoNotaExiste(); }
// Only the presence of a value counts here. AfterInsert uses the answer to decide whether to run
// the detail form's company exit handler; VinculaNotaFaturada calls the same hook for the note
// itself.
bool NotaFaturadaExiste() { return NotaFaturadaAtual && NotaFaturadaAtual().has_value(); }

// The position in this table is the combo box index and also the number of the SQL block: entry
// 11, Valor, counted from 0, is switched by CRITERIO-11. Entries cannot be moved or inserted
// without renumbering the blocks and the kItem constants. The second value must be the parameter
// name used inside that block, the third tells ValoresPesquisa how to convert the typed text, and
// the last picks the operator list. The period has no parameter name because it binds DATA_INICIAL
// and DATA_FINAL instead.
const std::vector<ItemPesquisa> kItensPesquisa = {
    {"Numero Titulo", "NUMERO_TITULO", TipoConteudo::Texto, false},
    {"Chave", "CHAVE", TipoConteudo::Numero, true},
    {"Codigo Especie", "CODIGO_ESPECIE", TipoConteudo::Texto, false},
    {"Numero Titulo Banco", "NUMERO_TITULO_BANCO", TipoConteudo::Texto, false},
    {"Favorecido", "FAVORECIDO", TipoConteudo::Texto, false},
    {"Nome Fantasia Cliente", "NOME_FANTAZIA", TipoConteudo::Texto, false},
    {"Nota Saida", "nota_saida", TipoConteudo::Numero, true},
    {"Data Emissao", "DATA_EMISSAO", TipoConteudo::Data, true},
    {"Data Vencimento", "DATA_VENCIMENTO", TipoConteudo::Data, true},
    {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", TipoConteudo::Data, true},
    {"Data Baixa", "DATA_BAIXA", TipoConteudo::Data, true},
    {"Valor", "VALOR", TipoConteudo::Numero, true},
    {"Agente", "AGENTE", TipoConteudo::Texto, false},
    {"Conta Contabil - Empenho", "EMPENHO", TipoConteudo::Texto, false},
    {"Borderô", "BORDERO", TipoConteudo::NumeroOuZero, true},
    {"Código Cliente", "CODIGO_CLIENTE", TipoConteudo::Texto, false},
    {"Invoice", "NUMERO_INVOICE", TipoConteudo::Texto, false},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA", TipoConteudo::NumeroOuZero, true},
    {"No. Referência Frigorífico", "NUMERO_REFERENCIA_FRIGORIFICO", TipoConteudo::Texto, false},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE", TipoConteudo::Texto, false},
    {"Boleto Gerado", "GERADO", TipoConteudo::Texto, false},
    {"Data Vencimento (Período)", "", TipoConteudo::Periodo, false},
};

// The first three are words that OperadorSQL turns into LIKE and ValorTexto into wildcards. The
// rest go into the statement as written here, so a new entry must be valid SQL or be handled in
// both functions.
const std::vector<std::string> kOperadoresTexto = {"Contendo", "Iniciado", "Finalizado", "=", "<",
                                                   "<=",       ">",        ">=",         "<>"};
// Has no word operators, since these items are bound as numbers or dates and patterns are built
// for text alone.
const std::vector<std::string> kOperadoresComparacao = {"=", "<", "<=", ">", ">=", "<>"};

// Returns a reference into lists with static lifetime, so the caller does not hold a dangling one.
// The period is answered before the table is read; another index outside the table, -1 included,
// makes at() throw instead of reading past the end.
const std::vector<std::string>& OperadoresItem(int Item)
{
    static const std::vector<std::string> entre = {"Entre"};
    if (Item == kItemPeriodo)
        return entre;
    return kItensPesquisa.at(static_cast<size_t>(Item)).comparacao ? kOperadoresComparacao : kOperadoresTexto;
}

// Translates the three state boxes into names of statement blocks, which the statement joins with
// AND. Pairs are tested before single boxes, so Aberto alone is reached only when neither other
// box is checked. Aberto alone gives A and B, unsettled and due today or later; Vencido alone
// gives A and C, unsettled and due before today. Both together need just A, since the two date
// ranges meet at today.
std::vector<std::string> BlocosSituacao(bool Aberto, bool Liquidado, bool Vencido)
{
    // All states together, like none at all, add no state filter; AtivaCriterios skips the switch
    // when the list is empty.
    if (Aberto && Liquidado && Vencido)
        return {};
    // One block carries both conditions joined by OR. Two separate blocks would be joined by AND,
    // and a title would have to meet both.
    if (Aberto && Liquidado)
        return {"CRITERIO-F"};
    if (Aberto && Vencido)
        return {"CRITERIO-A"};
    if (Aberto)
        return {"CRITERIO-A", "CRITERIO-B"};
    if (Liquidado && Vencido)
        return {"CRITERIO-C"};
    if (Liquidado)
        return {"CRITERIO-D"};
    if (Vencido)
        return {"CRITERIO-A", "CRITERIO-C"};
    return {};
}

namespace {

// Left, top, width and height of a control at once.
void Posiciona(platform::ui::Control* c, int l, int t, int w, int h)
{
    c->Left = l;
    c->Top = t;
    c->Width = w;
    c->Height = h;
}

// The words must be spelled as in kOperadoresTexto and in ValorTexto, because all three places
// work on the visible text of the combo box.
bool OperadorPalavra(const std::string& Operador)
{
    return Operador == "Contendo" || Operador == "Iniciado" || Operador == "Finalizado";
}

}

// Contendo, Iniciado and Finalizado all become LIKE and differ only in where ValorTexto puts the
// percent sign; >= and the other symbols come back unchanged.
std::string OperadorSQL(const std::string& Operador) { return OperadorPalavra(Operador) ? "LIKE" : Operador; }

// Prepares text for a bound parameter: trim, change the case, then add wildcards. With Caixa 0 and
// Contendo, ' abc ' becomes %ABC%; Iniciado gives ABC% and Finalizado %ABC. A Caixa other than 0
// or 1 leaves the case alone. A percent sign or underscore typed by the user still acts as a
// wildcard under LIKE.
std::string ValorTexto(const std::string& Conteudo, const std::string& Operador, int Caixa, int Item)
{
    std::string valor = platform::text::Trim(Conteudo);
    // GERADO holds the literals Sim and Não built by the statement, so changing the case here
    // would make an equality search miss them.
    if (Item != kItemBoletoGerado) {
        if (Caixa == 0)
            valor = platform::text::UpperCase(valor);
        else if (Caixa == 1)
            valor = platform::text::LowerCase(valor);
    }
    if (Operador == "Contendo")
        return "%" + valor + "%";
    if (Operador == "Iniciado")
        return valor + "%";
    if (Operador == "Finalizado")
        return "%" + valor;
    return valor;
}

// Maps what the user types for the slip item to the exact spelling the statement produces: ' NAO '
// and 'não' both give Não. Other text, and the content of any other item, comes back unchanged and
// untrimmed.
std::string NormalizaConteudo(int Item, const std::string& Conteudo)
{
    if (Item != kItemBoletoGerado)
        return Conteudo;
    const std::string minusculo = platform::text::LowerCase(platform::text::Trim(Conteudo));
    if (minusculo == "sim")
        return "Sim";
    if (minusculo == "não" || minusculo == "nao")
        return "Não";
    return Conteudo;
}

// Builds the column list without the ORDER BY keyword, which AjustaOrdenacao adds. The pairs keep
// their order, so the first is the main sort: VALOR descending and CHAVE ascending give 'VALOR
// DESC ,CHAVE ASC'. An empty list gives an empty string, which the users of the result read as no
// sort.
std::string MontaOrdenacao(const std::vector<std::pair<std::string, bool>>& Colunas)
{
    std::string ordem;
    for (const auto& [campo, descendente] : Colunas)
        ordem += (ordem.empty() ? "" : ",") + campo + (descendente ? " DESC " : " ASC");
    return ordem;
}

// The tests run by priority: selection wins, then settlement, then lateness. Hoje has to be a date
// without time, because the due date is cut to its day before the comparison: a title due today is
// blue, one due yesterday red. A missing due date does not count as late.
TColor CorTitulo(const Variant& DataBaixa, const Variant& Vencimento, DateTime Hoje, bool Selecionado)
{
    if (Selecionado)
        return clWhite;
    if (!DataBaixa.IsNull())
        return clBlack;
    if (!Vencimento.IsNull() && platform::text::DateOf(Vencimento.AsDateTime()) < Hoje)
        return clRed;
    return clBlue;
}

// The amount's decimal value rounded, halves to the even neighbour.
double RoundByType(int Tipo, double Valor)
{
    // Tipo 4 keeps four decimals, any other value two. A tie goes to the even digit: 2.345 becomes
    // 2.34 and 2.355 becomes 2.36.
    return platform::text::RoundDecimal(Valor, Tipo == 4 ? 4 : 2, platform::text::Tie::ToEven);
}

}

using namespace U_Titulo_Receber_Novo;

namespace {

// The columns written back; the key first, then the insert-only ones.
const std::vector<std::string> kColunasGravadas = {
    "DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO", "DATA_DESCONTO", "DATA_LUCRO_PERDA", "VALOR", "MULTA",
    "MORA_DIARIA", "DESCONTO", "VALOR_RECEBIDO", "COMISSAO", "TERMO_RESPONSABILIDADE", "DESPESAS", "NUMERO_COBRANCA",
    "VALOR_LUCRO_PERDA", "VALOR_FECHAMENTO_CAMBIO", "SEQUENCIAL_COBRANCA", "SEQUENCIAL_NOTA_SAIDA",
    "SEQUENCIAL_TRANSPORTADORA", "CODIGO_EMPENHO", "CODIGO_CLIENTE", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE",
    "CODIGO_TIPO_BAIXA", "CODIGO_REPRESENTANTE", "CODIGO_EMPRESA", "SEQUENCIAL_TITULO_ANTERIOR", "SEQUENCIAL_BORDERO",
    "NUMERO_TITULO", "ORIGEM", "JUSTIFICATIVA", "USUARIO_BAIXA", "USUARIO_REABERTURA", "DATA_REABERTURA", "DATA_COMISSAO",
    "NUMERO_RECNO_DATAFLEX", "CODIGO_REPRESENTANTE_BAIXA", "SEQUENCIAL_AD", "CODIGO_INDICE", "CODIGO_BANCO",
    "CODIGO_INDICE_LUCRO_PERDA", "ID_ESPECIE_COBRANCA", "CODIGO_EMPRESA_LOCAL", "OBSERVACAO", "CODIGO_CLIENTE_EMITENTE",
    "CODIGO_CEDENTE", "CODIGO_OBJETO_CUSTO", "SEQUENCIAL_CONTA_CORRENTE", "SEQ_CONTA_CORRESPONDENTE",
    "BANCO_CORRESPONDENTE", "DATA_FECHAMENTO_CAMBIO", "NUMERO_TITULO_BANCO", "SITUACAO_APROVACAO"};
// The origin company a reopening copies is written with the new title.
const std::vector<std::string> kSoInsercao = {"DATA_BAIXA", "ABATIMENTO", "ID_CONTRATO", "SEQUENCIAL_ROMANEIO",
                                              "CODIGO_EMPRESA_ORIGEM"};
// Dates are written without their time, amounts as 0 when empty.
const std::vector<std::string> kDatas = {"DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO",
                                         "DATA_DESCONTO", "DATA_LUCRO_PERDA"};
// A name listed here has an effect only if it also stands in one of the two write lists, because
// Valor is asked just for the columns being written.
const std::vector<std::string> kZeros = {"VALOR",       "MULTA",    "MORA_DIARIA",     "DESCONTO",
                                         "VALOR_RECEBIDO", "COMISSAO", "TERMO_RESPONSABILIDADE", "DESPESAS",
                                         "NUMERO_COBRANCA", "VALOR_LUCRO_PERDA", "VALOR_FECHAMENTO_CAMBIO", "ABATIMENTO"};

// Gives the expression that stands for a column in the write statements: TRUNC(:DATA_EMISSAO),
// NVL(:VALOR, 0), or the plain parameter, as for :DATA_BAIXA, whose time of day is kept. The
// parameter is named after the column.
std::string Valor(const std::string& coluna)
{
    for (const std::string& d : kDatas)
        if (d == coluna)
            return "TRUNC(:" + coluna + ")";
    for (const std::string& z : kZeros)
        if (z == coluna)
            return "NVL(:" + coluna + ", 0)";
    return ":" + coluna;
}

// Builds the three write statements from the same column lists, so a column added to
// kColunasGravadas reaches insert and update together. The insert takes the key from CHAVE; update
// and delete find the row by OLD_CHAVE, so they do not depend on the edited value.
void MontaAtualizacao(platform::db::UpdateSQL& upd)
{
    std::string colunas = "SEQUENCIAL_TITULO_RECEBER, MANUAL";
    // MANUAL is derived inside the statement: origin D stores 1 and any other origin 0. The update
    // leaves it alone.
    std::string valores = ":CHAVE, DECODE(:ORIGEM, 'D', 1, 0)";
    std::string atribuicoes;
    for (const std::string& c : kColunasGravadas) {
        colunas += ", " + c;
        valores += ", " + Valor(c);
        atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = " + Valor(c);
    }
    // These columns join the insert and stay out of the assignments, so this update cannot change
    // DATA_BAIXA or the others in the list.
    for (const std::string& c : kSoInsercao) {
        colunas += ", " + c;
        valores += ", " + Valor(c);
    }
    upd.InsertSQL.Add("INSERT INTO TALVO_FIN.TITULO_RECEBER (" + colunas + ") VALUES (" + valores + ")");
    upd.ModifySQL.Add("UPDATE TALVO_FIN.TITULO_RECEBER SET " + atribuicoes +
                      " WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE");
    upd.DeleteSQL.Add("DELETE FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE");
}

// Pads to two digits so that the name matches the markers in the statement: 3 becomes CRITERIO-03.
// Without the padding, the text search in TrocaOperador would also find CRITERIO-1 inside
// CRITERIO-10.
std::string NomeBloco(int item)
{
    return "CRITERIO-" + platform::text::PadLeft(std::to_string(item), 2, '0');
}

// The blocks every open starts from: all of them off.
std::vector<std::string> TodosBlocos()
{
    // The numbered blocks come first, up to the period, then the lettered ones for state, user and
    // company. A new block in the statement must be added here too, or a reopen would leave it as
    // the previous open set it.
    std::vector<std::string> blocos;
    for (int i = 0; i <= kItemPeriodo; ++i)
        blocos.push_back(NomeBloco(i));
    for (const char* letra : {"A", "B", "C", "D", "U", "E", "F"})
        blocos.push_back(std::string("CRITERIO-") + letra);
    return blocos;
}

// Shows the message and then leaves through Abort, so control does not come back and the post is
// cancelled. That is why the checks have no return after calling it, and why the steps behind them
// can rely on the tested condition.
void Refusa(const std::string& Mensagem, MsgDlgType Tipo = MsgDlgType::Error)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    platform::db::Abort();
}

// Treats null and empty text alike. Unlike Num, it does not take a stored 0 for a missing value.
bool Vazio(const platform::db::Field& f) { return f.IsNull() || f.AsString().empty(); }

// Null and unassigned values both read as 0, which is why flags, codes and counters are compared
// in this file without a null test first. Zero and missing cannot be told apart through it.
double Num(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : v.AsFloat(); }

}

// Sets up the statement, the write statements, the events and the controls. Opening the queries is
// left to FormCreate and FormShow, so a window that has just been constructed has no rows yet.
TF_Titulo_Receber_Novo::TF_Titulo_Receber_Novo(Component* AOwner, std::string AName)
    : TF_EntryGrid2(AOwner, std::move(AName))
{
    Caption = "Títulos a Receber";
    Width = 1000;
    Height = 600;
    // Lets the form see a key before the focused control does, so F9 starts the search from any
    // field.
    KeyPreview = true;
    // Lists the companies the user has permission for, plus an added row with code 0, which the
    // rest of the form reads as no company filter.
    Q_Empresa.SQL().AddStrings(
        {"SELECT CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL",
         "  FROM TALVO_FIS.EMPRESA WHERE TALVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1",
         "UNION ALL SELECT 0, '<Todas>' FROM DUAL", " ORDER BY 2"});
    // The inner query is wrapped as X so that the blocks after WHERE 1 = 1 can filter on computed
    // columns such as GERADO, which a WHERE at the same level could not name. Notes, returns and
    // orders are joined through grouped subqueries with MIN, so a title tied to several of them
    // does not come out as several rows. The == in a block is a placeholder, not SQL, and is
    // replaced line by line, so a block that has one must stay on the same line as its markers.
    Q_Titulo_Receber.SQL().AddStrings({
        "SELECT X.* FROM (",
        "SELECT T.*, T.SEQUENCIAL_TITULO_RECEBER CHAVE, 0 \"check\",",
        "       SUBSTR(NVL(C.RAZAO_SOCIAL, EP.DESCRICAO), 1, 40) DESCRICAO_TITULO,",
        "       SUBSTR(NVL(C.RAZAO_SOCIAL, EP.DESCRICAO), 1, 40) FAVORECIDO,",
        "       C.NOME_FANTASIA NOME_FANTASIA_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.ID_ENTIDADE,",
        "       C.CGC CLIENTE_CNPJ, CID.CIDADE CIDADE_CLIENTE, EMI.RAZAO_SOCIAL EMITENTE,",
        "       CED.NOME_FANTASIA NOME_FANTASIA_CEDENTE, CED.RAZAO_SOCIAL RAZAO_SOCIAL_CEDENTE,",
        "       R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE, EP.DESCRICAO DESCRICAO_EMPENHO,",
        "       OC.DESCRICAO DESCRICAO_OBJETO_CUSTO,",
        "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CGC EMPRESA_CNPJ, E.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL,",
        "       E.ENDERECO EMPRESA_ENDERECO, E.CEP EMPRESA_CEP, E.UF EMPRESA_UF, E.CIDADE EMPRESA_CIDADE,",
        "       EL.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,",
        "       CC.NUMERO_CONTA, CC.NOME NOME_CONTA_CORRENTE, COR.NUMERO_CONTA NUMERO_CONTA_CORRES,",
        "       COR.NOME NOME_CONTA_CORRES, B.NOME NOME_BANCO, BC.NOME NOME_BANCO_CORRESPONDENTE,",
        "       ET.DESCRICAO DESCRICAO_ESPECIE_TITULO, EC.TIPO TIPO_COBRANCA, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,",
        "       I.DESCRICAO DESCRICAO_INDICE, I.MASCARA, I.CIFRA, INAC.CIFRA CIFRA_MOEDA_NACIONAL,",
        "       TO_CHAR(:HOJE, 'dd/mm/yyyy') || ' - ' ||",
        "       TO_CHAR(TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE), 'FM999999990.00000') COTACAO_DIA,",
        "       TO_CHAR(T.DATA_EMISSAO, 'dd/mm/yyyy') || ' - ' ||",
        "       TO_CHAR(TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO), 'FM999999990.00000') COTACAO_EMISSAO,",
        "       CASE WHEN T.ORIGEM = 'F' AND T.VALOR_CAMBIO_FATURAMENTO IS NOT NULL THEN T.VALOR_CAMBIO_FATURAMENTO",
        "            ELSE TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO) END VALOR_CAMBIO,",
        "       NVL(NULLIF(TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE), 0),",
        "           TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE - 1)) COTACAO_HOJE,",
        "       NVL(T.VALOR - T.VALOR_RECEBIDO, 0) VALOR_LIQUIDO,",
        "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_CANCELADO,",
        "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE, T.CODIGO_INDICE)",
        "         VALOR_RECEBIDO_GRID,",
        "       CASE WHEN T.CODIGO_INDICE NOT IN (NVL(CFG.MOEDA_NACIONAL, -1), NVL(CFG.MOEDA_ESTRANGEIRA1, -1),",
        "                                         NVL(CFG.MOEDA_ESTRANGEIRA2, -1))",
        "            THEN ROUND(T.VALOR - TALVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE,",
        "                       T.CODIGO_INDICE), 2) * TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)",
        "            ELSE TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER) END VALOR_ATUALIZADO,",
        "       CASE WHEN T.CODIGO_INDICE NOT IN (NVL(CFG.MOEDA_NACIONAL, -1), NVL(CFG.MOEDA_ESTRANGEIRA1, -1),",
        "                                         NVL(CFG.MOEDA_ESTRANGEIRA2, -1))",
        "            THEN ROUND(T.VALOR - TALVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE,",
        "                       T.CODIGO_INDICE), 2) * TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)",
        "            ELSE TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) END VALOR_ABERTO,",
        "       CASE WHEN T.CODIGO_INDICE NOT IN (NVL(CFG.MOEDA_NACIONAL, -1), NVL(CFG.MOEDA_ESTRANGEIRA1, -1),",
        "                                         NVL(CFG.MOEDA_ESTRANGEIRA2, -1))",
        "            THEN ROUND(T.VALOR - TALVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE,",
        "                       T.CODIGO_INDICE), 2)",
        "            ELSE TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER) /",
        "                 TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, NVL(T.DATA_EMISSAO, :HOJE)) END VALOR_ATUALIZADO_DOLAR,",
        "       CASE WHEN T.CODIGO_INDICE NOT IN (NVL(CFG.MOEDA_NACIONAL, -1), NVL(CFG.MOEDA_ESTRANGEIRA1, -1),",
        "                                         NVL(CFG.MOEDA_ESTRANGEIRA2, -1))",
        "            THEN ROUND(T.VALOR - TALVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE,",
        "                       T.CODIGO_INDICE), 2)",
        "            ELSE TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) /",
        "                 TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, NVL(T.DATA_EMISSAO, :HOJE)) END VALOR_ABERTO_DOLAR,",
        "       CASE WHEN NVL(T.VALOR_LUCRO_PERDA, 0) <> 0 AND NVL(T.CODIGO_INDICE_LUCRO_PERDA, -1) <> NVL(T.CODIGO_INDICE, -1)",
        "            THEN TALVO_FIN.VALOR_TITULO_LUCRO_PERDA(T.SEQUENCIAL_TITULO_RECEBER, NVL(T.DATA_BAIXA, :HOJE))",
        "            ELSE T.VALOR END VALOR_TOTAL_CONVERTIDO,",
        "       CASE WHEN NVL(T.VALOR_LUCRO_PERDA, 0) <> 0 AND NVL(T.CODIGO_INDICE_LUCRO_PERDA, -1) <> NVL(T.CODIGO_INDICE, -1)",
        "            THEN TALVO_FIN.VALOR_TITULO_LUCRO_PERDA(T.SEQUENCIAL_TITULO_RECEBER, NVL(T.DATA_BAIXA, :HOJE))",
        "            WHEN NVL(T.CODIGO_INDICE, -1) <> NVL(CFG.MOEDA_NACIONAL, -1)",
        "            THEN T.VALOR * CASE WHEN T.ORIGEM = 'F' AND T.VALOR_CAMBIO_FATURAMENTO IS NOT NULL",
        "                                THEN T.VALOR_CAMBIO_FATURAMENTO",
        "                                ELSE TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO) END",
        "            ELSE T.VALOR END VALOR_CONVERTIDO,",
        "       NS.NOTA_SAIDA, NS.ESPECIE ESPECIE_NOTA, NS.SERIE SERIE_NOTA,",
        "       NE.NOTA_ENTRADA, NE.ESPECIE, NE.SERIE,",
        "       OV.NUMERO_INVOICE, OV.NUMERO_ORDEM_VENDA, OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE,",
        "       DECODE(T.SITUACAO_APROVACAO, 'P', 'Pendente', 'N', 'Aguardando Aprovação', 'R', 'Reprovado', 'Aprovado')",
        "         DESCRICAO_SITUACAO_APROVACAO,",
        "       NVL(T.SITUACAO_APROVACAO, 'A') SITUACAO_APROVA,",
        "       CASE WHEN T.SITUACAO_APROVACAO IS NULL THEN T.DATA_CRIACAO",
        "            WHEN T.SITUACAO_APROVACAO = 'P' THEN NULL ELSE T.DATA_APROVACAO END DATA_APROVA,",
        "       CASE WHEN T.SITUACAO_APROVACAO IS NULL THEN T.USUARIO_CRIACAO",
        "            WHEN T.SITUACAO_APROVACAO = 'P' THEN NULL ELSE T.USUARIO_APROVACAO END USUARIO_APROVA,",
        "       NVL(T.RETORNADO_CARTEIRA_COBRANCA, 0) RETORNADO_CARTEIRA_COBRANC,",
        "       (SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER_BOLETO TB",
        "         WHERE TB.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) QTDE_BOLETOS,",
        "       (SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEB_INCONSISTENCIA TI",
        "         WHERE TI.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) QTDE_INCONSISTENCIAS,",
        "       CASE WHEN EXISTS (SELECT 1 FROM TALVO_FIN.TITULO_RECEBER_BOLETO TB",
        "                          WHERE TB.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)",
        "             AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.TITULO_RECEB_INCONSISTENCIA TI",
        "                              WHERE TI.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)",
        "            THEN 'Sim' ELSE 'Não' END GERADO,",
        "       :ABERTO P_ABERTO, :LIQUIDADO P_LIQUIDADO, :VENCIDO P_VENCIDO, :CHAVE P_CHAVE, :EMPRESA P_EMPRESA,",
        "       :USUARIO P_USUARIO",
        "  FROM TALVO_FIN.TITULO_RECEBER T",
        "  LEFT JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
        "  LEFT JOIN TALVO_FIN.CEP CEP ON CEP.CEP = C.CEP",
        "  LEFT JOIN TALVO_FIN.CIDADE CID ON CID.CODIGO_CIDADE = CEP.CODIGO_CIDADE",
        "  LEFT JOIN TALVO_FIN.CLIENTE EMI ON EMI.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE",
        "  LEFT JOIN TALVO_FIN.CLIENTE CED ON CED.CODIGO_CLIENTE = T.CODIGO_CEDENTE",
        "  LEFT JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE",
        "  LEFT JOIN TALVO_GER.EMPENHO EP ON EP.CODIGO_EMPENHO = T.CODIGO_EMPENHO",
        "  LEFT JOIN TALVO_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO",
        "  LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
        "  LEFT JOIN TALVO_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL",
        "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE",
        "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE COR ON COR.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE",
        "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO",
        "  LEFT JOIN TALVO_FIN.BANCO BC ON BC.CODIGO_BANCO = T.BANCO_CORRESPONDENTE",
        "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
        "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
        "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE",
        "  LEFT JOIN TALVO_FIN.INDICE INAC ON INAC.CODIGO_INDICE = CFG.MOEDA_NACIONAL",
        "  LEFT JOIN (SELECT SEQUENCIAL_TITULO_RECEBER, MIN(SEQUENCIAL_NOTA_SAIDA) SEQUENCIAL_NOTA_SAIDA,",
        "                    MIN(SEQUENCIAL_PEDIDO) SEQUENCIAL_PEDIDO",
        "               FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER GROUP BY SEQUENCIAL_TITULO_RECEBER) REL",
        "         ON REL.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
        "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = REL.SEQUENCIAL_NOTA_SAIDA",
        "  LEFT JOIN (SELECT D.SEQUENCIAL_NOTA_SAIDA, MIN(ED.SEQUENCIAL_NOTA_ENTRADA) SEQUENCIAL_NOTA_ENTRADA",
        "               FROM TALVO_MAT.NOTA_DEVOLUCAO D",
        "               JOIN TALVO_MAT.ENTRADA_NOTA_DEVOLUCAO ED ON ED.ID_NOTA_DEVOLUCAO = D.SEQUENCIAL_NOTA_DEVOLUCAO",
        "              GROUP BY D.SEQUENCIAL_NOTA_SAIDA) DEV ON DEV.SEQUENCIAL_NOTA_SAIDA = REL.SEQUENCIAL_NOTA_SAIDA",
        "  LEFT JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = DEV.SEQUENCIAL_NOTA_ENTRADA",
        "  LEFT JOIN (SELECT CT.SEQUENCIAL_PEDIDO, MIN(INV.NUMERO_INVOICE) NUMERO_INVOICE,",
        "                    MIN(O.NUMERO_ORDEM_VENDA) NUMERO_ORDEM_VENDA,",
        "                    MIN(O.NUMERO_REFERENCIA_FRIGORIFICO) NUMERO_REFERENCIA_FRIGORIFICO,",
        "                    MIN(O.NUMERO_REFERENCIA_CLIENTE) NUMERO_REFERENCIA_CLIENTE",
        "               FROM TALVO_VEN.CONTAINER CT",
        "               JOIN TALVO_VEN.INVOICE INV ON INV.ID_INVOICE = CT.ID_INVOICE",
        "               LEFT JOIN TALVO_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA",
        "              GROUP BY CT.SEQUENCIAL_PEDIDO) OV ON OV.SEQUENCIAL_PEDIDO = REL.SEQUENCIAL_PEDIDO",
        " WHERE T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM TALVO.EMPRESAS_PERMITIDAS)",
        ") X",
        " WHERE 1 = 1",
        "/*CRITERIO-A(I)*/ AND X.DATA_BAIXA IS NULL /*CRITERIO-A(F)*/",
        "/*CRITERIO-B(I)*/ AND X.DATA_VENCIMENTO >= :HOJE /*CRITERIO-B(F)*/",
        "/*CRITERIO-C(I)*/ AND X.DATA_VENCIMENTO < :HOJE /*CRITERIO-C(F)*/",
        "/*CRITERIO-D(I)*/ AND X.DATA_BAIXA > TO_DATE('01/01/1500', 'dd/mm/yyyy') /*CRITERIO-D(F)*/",
        "/*CRITERIO-F(I)*/ AND (X.DATA_VENCIMENTO >= :HOJE OR X.DATA_BAIXA > TO_DATE('01/01/1500', 'dd/mm/yyyy')) "
        "/*CRITERIO-F(F)*/",
        "/*CRITERIO-U(I)*/ AND X.USUARIO_CRIACAO = :USUARIO /*CRITERIO-U(F)*/",
        "/*CRITERIO-E(I)*/ AND X.CODIGO_EMPRESA = :EMPRESA /*CRITERIO-E(F)*/",
        "/*CRITERIO-00(I)*/ AND X.NUMERO_TITULO == :NUMERO_TITULO /*CRITERIO-00(F)*/",
        "/*CRITERIO-01(I)*/ AND X.SEQUENCIAL_TITULO_RECEBER == :CHAVE /*CRITERIO-01(F)*/",
        "/*CRITERIO-02(I)*/ AND X.CODIGO_ESPECIE == :CODIGO_ESPECIE /*CRITERIO-02(F)*/",
        "/*CRITERIO-03(I)*/ AND X.NUMERO_TITULO_BANCO == :NUMERO_TITULO_BANCO /*CRITERIO-03(F)*/",
        "/*CRITERIO-04(I)*/ AND X.RAZAO_SOCIAL_CLIENTE == :FAVORECIDO /*CRITERIO-04(F)*/",
        "/*CRITERIO-05(I)*/ AND X.NOME_FANTASIA_CLIENTE == :NOME_FANTAZIA /*CRITERIO-05(F)*/",
        "/*CRITERIO-06(I)*/ AND X.NOTA_SAIDA == :nota_saida /*CRITERIO-06(F)*/",
        "/*CRITERIO-07(I)*/ AND X.DATA_EMISSAO == :DATA_EMISSAO /*CRITERIO-07(F)*/",
        "/*CRITERIO-08(I)*/ AND X.DATA_VENCIMENTO == :DATA_VENCIMENTO /*CRITERIO-08(F)*/",
        "/*CRITERIO-09(I)*/ AND X.DATA_VENCIMENTO_ORIGINAL == :DATA_VENCIMENTO_ORIGINAL /*CRITERIO-09(F)*/",
        "/*CRITERIO-10(I)*/ AND TRUNC(X.DATA_BAIXA) == :DATA_BAIXA /*CRITERIO-10(F)*/",
        "/*CRITERIO-11(I)*/ AND X.VALOR == :VALOR /*CRITERIO-11(F)*/",
        "/*CRITERIO-12(I)*/ AND X.RAZAO_SOCIAL_REPRESENTANTE == :AGENTE /*CRITERIO-12(F)*/",
        "/*CRITERIO-13(I)*/ AND X.DESCRICAO_EMPENHO == :EMPENHO /*CRITERIO-13(F)*/",
        "/*CRITERIO-14(I)*/ AND X.SEQUENCIAL_BORDERO == :BORDERO /*CRITERIO-14(F)*/",
        "/*CRITERIO-15(I)*/ AND TO_CHAR(X.CODIGO_CLIENTE) == :CODIGO_CLIENTE /*CRITERIO-15(F)*/",
        "/*CRITERIO-16(I)*/ AND X.NUMERO_INVOICE == :NUMERO_INVOICE /*CRITERIO-16(F)*/",
        "/*CRITERIO-17(I)*/ AND X.NUMERO_ORDEM_VENDA == :NUMERO_ORDEM_VENDA /*CRITERIO-17(F)*/",
        "/*CRITERIO-18(I)*/ AND X.NUMERO_REFERENCIA_FRIGORIFICO == :NUMERO_REFERENCIA_FRIGORIFICO /*CRITERIO-18(F)*/",
        "/*CRITERIO-19(I)*/ AND X.NUMERO_REFERENCIA_CLIENTE == :NUMERO_REFERENCIA_CLIENTE /*CRITERIO-19(F)*/",
        "/*CRITERIO-20(I)*/ AND X.GERADO == :GERADO /*CRITERIO-20(F)*/",
        "/*CRITERIO-21(I)*/ AND X.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL /*CRITERIO-21(F)*/",
        "/*ORDENACAO*/"});
    MontaAtualizacao(Upd_Titulo_Receber);
    // Posts stay in memory until ApplyUpdates runs them through Upd_Titulo_Receber. The list joins
    // many tables, so writing needs these separate statements for TITULO_RECEBER. The check column
    // is in none of them: a mark lives only in the loaded rows.
    Q_Titulo_Receber.SetCachedUpdates(true);
    Q_Titulo_Receber.UpdateObject = &Upd_Titulo_Receber;
    // The search takes effect in this event, so a plain Close and Open anywhere fetches the list
    // again under the criteria and sort in force.
    Q_Titulo_Receber.BeforeOpen = [this](Dataset& d) { Q_Titulo_ReceberBeforeOpen(d); };
    Q_Titulo_Receber.AfterOpen = [this](Dataset& d) { Q_Titulo_ReceberAfterOpen(d); };
    Q_Titulo_Receber.AfterInsert = [this](Dataset& d) { Q_Titulo_ReceberAfterInsert(d); };
    Q_Titulo_Receber.BeforePost = [this](Dataset& d) { Q_Titulo_ReceberBeforePost(d); };
    Q_Titulo_Receber.AfterPost = [this](Dataset& d) { Q_Titulo_ReceberAfterPost(d); };
    Q_Titulo_Receber.AfterEdit = [this](Dataset& d) { Q_Titulo_ReceberAfterEdit(d); };
    MainTable = &Q_Titulo_Receber;
    for (const char* p : {"EMPRESA", "CHAVE"})
        Q_Titulo_Receber.ParamByName(p).SetAsFloat(0);
    // These three appear in the statement only as the selected columns P_ABERTO, P_LIQUIDADO and
    // P_VENCIDO. That keeps them among the parameters, where BeforeOpen reads the chosen states
    // back; no block refers to them.
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        Q_Titulo_Receber.ParamByName(p).SetAsString("N");
    // Agrees with CB_Abertos, which CriaPesquisa checks, so the starting list is that of open
    // titles.
    Q_Titulo_Receber.ParamByName("ABERTO").SetAsString("S");

    CriaPesquisa();
    CriaGrade();
    CriaRelatorio();
    CriaRelatorioTitulo();
    B_Novo->OnClick = [this](Component* s) { B_NovoClick(s); };
    B_Print->Enabled = true;
    OnKeyDown = [this](Component* s, int& k, ShiftState sh) { FormKeyDown(s, k, sh); };

    b_Boleto = CriaBotaoBarra(*this, ToolBar1, "b_Boleto", "&Boleto", "Imprime o boleto do título");
    b_Boleto->OnClick = [this](Component* s) { b_BoletoClick(s); };
    b_divergencia = CriaBotaoBarra(*this, ToolBar1, "b_divergencia", "Di&vergências",
                                   "Divergências da homologação de boletos", 90);
    b_divergencia->OnClick = [this](Component* s) { b_divergenciaClick(s); };
    b_complementar = CriaBotaoBarra(*this, ToolBar1, "b_complementar", "Boleto Co&mplementar",
                                    "Título complementar ou substituto com boleto", 130);
    b_complementar->OnClick = [this](Component* s) { b_complementarClick(s); };
    b_exportar = CriaBotaoBarra(*this, ToolBar1, "b_exportar", "E&xportar", "Exportar dados");
    b_exportar->OnClick = [this](Component* s) { b_exportarClick(s); };
    b_reabertura = CriaBotaoBarra(*this, ToolBar1, "b_reabertura", "&Reabertura", "");
    b_reabertura->OnClick = [this](Component* s) { b_reaberturaClick(s); };
    // Designed disabled and hidden.
    b_reabertura->Enabled = false;
    b_reabertura->Visible = false;
}

// Builds the search bar. The controls are created with this form as owner, so none is deleted
// here; the pointers are kept because the search reads its criteria straight from them at each
// open.
void TF_Titulo_Receber_Novo::CriaPesquisa()
{
    auto* painel = new Panel(this, "Panel_Pesquisa", this);
    painel->Align = AlignMode::Top;
    painel->Height = 64;
    auto rotulo = [&](const char* nome, const char* legenda, int esquerda, int topo) {
        auto* l = new Label(this, nome, painel);
        l->Caption = legenda;
        l->Left = esquerda;
        l->Top = topo;
    };
    rotulo("Label_Empresa", "Em&presa", 8, 4);
    DBLookupComboBox1 = new DBLookupComboBox(this, "DBLookupComboBox1", painel);
    DBLookupComboBox1->SetListSource(&DS_Empresa);
    DBLookupComboBox1->SetKeyField("CODIGO_EMPRESA");
    DBLookupComboBox1->SetListField("RAZAO_SOCIAL");
    Posiciona(DBLookupComboBox1, 8, 22, 240, 21);
    DBLookupComboBox1->OnChange = [this](Component* s) { DBLookupComboBox1Click(s); };
    // The box pointer is captured by value because the handler outlives this call; SituacaoClick
    // needs it to know which box was clicked.
    auto situacao = [&](const char* nome, const char* legenda, int esquerda) {
        auto* c = new CheckBox(this, nome, painel);
        c->Caption = legenda;
        Posiciona(c, esquerda, 22, 80, 17);
        c->OnClick = [this, c](Component*) { SituacaoClick(*c); };
        return c;
    };
    rotulo("Label_Situacao", "Situação", 256, 4);
    CB_Abertos = situacao("CB_Abertos", "Abertos", 256);
    CB_Liquidados = situacao("CB_Liquidados", "Liquidados", 336);
    CB_Vencidos = situacao("CB_Vencidos", "Vencidos", 416);
    // Comes after all three boxes exist, because the click handler attached above reads every one
    // of them.
    CB_Abertos->SetChecked(true);
    rotulo("Label_Campo", "&Campo", 500, 4);
    ComboBox1 = new ComboBox(this, "ComboBox1", painel);
    ComboBox1->Style = ComboStyle::DropDownList;
    for (const ItemPesquisa& i : kItensPesquisa)
        ComboBox1->Items.emplace_back(i.item);
    Posiciona(ComboBox1, 500, 22, 170, 21);
    // Selected before the handler is attached: ComboBox1Change uses ComboBox2, Word_Search and
    // pnlPeriodo, which do not exist yet at this point.
    ComboBox1->SetItemIndex(0);
    ComboBox1->OnChange = [this](Component* s) { ComboBox1Change(s); };
    rotulo("Label_Operador", "&Operador", 676, 4);
    ComboBox2 = new ComboBox(this, "ComboBox2", painel);
    ComboBox2->Style = ComboStyle::DropDownList;
    ComboBox2->Items = kOperadoresTexto;
    Posiciona(ComboBox2, 676, 22, 90, 21);
    ComboBox2->SetItemIndex(0);
    rotulo("Label_Conteudo", "Con&teúdo", 772, 4);
    Word_Search = new Edit(this, "Word_Search", painel);
    Posiciona(Word_Search, 772, 22, 150, 21);
    Word_Search->OnExit = [this](Component* s) { Word_SearchExit(s); };
    // Takes the place of Word_Search on the bar; ComboBox1Change shows one and hides the other.
    pnlPeriodo = new Panel(this, "pnlPeriodo", painel);
    Posiciona(pnlPeriodo, 772, 18, 220, 28);
    pnlPeriodo->Visible = false;
    edtDataInicial = new DateEdit(this, "edtDataInicial", pnlPeriodo);
    Posiciona(edtDataInicial, 0, 4, 96, 21);
    auto* e = new Label(this, "Label_E", pnlPeriodo);
    e->Caption = "e";
    Posiciona(e, 100, 7, 10, 13);
    edtDataFinal = new DateEdit(this, "edtDataFinal", pnlPeriodo);
    Posiciona(edtDataFinal, 114, 4, 96, 21);
    for (DateEdit* data : {edtDataInicial, edtDataFinal})
        data->OnExit = [this](Component* s) { Word_SearchExit(s); };
    RG_Caixa = new RadioGroup(this, "RG_Caixa", painel);
    // The chosen index is the Caixa of ValorTexto: 0 for upper case, 1 for lower case, 2 for text
    // as typed. Reordering the captions would change how text is compared.
    RG_Caixa->Items = {"&Maiúsculas", "Minúsc&ulas", "I&dêntico"};
    RG_Caixa->Columns = 3;
    Posiciona(RG_Caixa, 8, 44, 300, 20);
    RG_Caixa->SetItemIndex(0);
    B_Pesquisa = new SpeedButton(this, "B_Pesquisa", painel);
    B_Pesquisa->Caption = "Pesquisar";
    B_Pesquisa->Hint = "Pesquisar (F9)";
    Posiciona(B_Pesquisa, 930, 20, 70, 24);
    B_Pesquisa->OnClick = [this](Component* s) { B_PesquisaClick(s); };
    ToggleSwitchFiltros = new CheckBox(this, "ToggleSwitchFiltros", painel);
    ToggleSwitchFiltros->Caption = "Opções de filtragem";
    Posiciona(ToggleSwitchFiltros, 320, 44, 150, 17);
    ToggleSwitchFiltros->OnClick = [this](Component* s) { ToggleSwitchFiltrosClick(s); };
}

// Checked passes 0 as the row window, unchecked kJanelaGrade. B_PesquisaClick calls this before it
// opens the query, so the window is in place when the rows arrive.
void TF_Titulo_Receber_Novo::ToggleSwitchFiltrosClick(Component*)
{
    view_TituloReceber->SetRowWindow(ToggleSwitchFiltros->Checked() ? 0 : kJanelaGrade);
}

// Builds the selection bar and the banded grid. Bands are made first, as the columns refer to them
// by number; then come the visible and the hidden columns, because the rules and handlers set up
// afterwards look columns up by field name.
void TF_Titulo_Receber_Novo::CriaGrade()
{
    auto* rodape = new Panel(this, "Panel_Selecao", this);
    rodape->Align = AlignMode::Bottom;
    rodape->Height = 28;
    auto botao = [&](const char* nome, const char* dica, int esquerda, int marca) {
        auto* b = new SpeedButton(this, nome, rodape);
        b->Hint = dica;
        b->Caption = dica;
        Posiciona(b, esquerda, 2, 120, 24);
        // The value is captured for each button: MarcaTodos takes 1 to mark, 0 to clear and -1 to
        // invert.
        b->OnClick = [this, marca](Component*) { MarcaTodos(marca); };
        return b;
    };
    btnSelecionarTodos = botao("btnSelecionarTodos", "Selecionar Todos", 4, 1);
    btnDesmarcarTodos = botao("btnDesmarcarTodos", "Desmarcar Todos", 128, 0);
    btnInverterSelecao = botao("btnInverterSelecao", "Inverter Seleção", 252, -1);

    DBGrid1 = new CxGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    view_TituloReceber = DBGrid1->CreateView<CxGridDBBandedTableView>("view_TituloReceber");
    auto& v = *view_TituloReceber;
    v.SetDataSource(&DS_Titulo_Receber);
    v.MultiSelect = true;
    v.ImmediatePost = true;
    // Gives band positions 0 to 3, which the first number of each entry in the column table refers
    // to. Two bands have an empty title and still count.
    for (const char* banda : {"", "Boleto", "", "Ordem Venda"})
        v.AddBand(banda);
    struct Coluna {
        int banda;
        const char* campo;
        const char* legenda;
        int largura;
    };
    static const Coluna colunas[] = {
        {0, "CODIGO_EMPRESA", "Empresa", 50},
        {0, "CHAVE", "Chave", 60},
        {0, "CODIGO_ESPECIE", "Esp.", 40},
        {0, "NUMERO_TITULO", "Número", 80},
        {0, "CODIGO_CLIENTE", "Cliente", 60},
        {0, "DESCRICAO_TITULO", "Favorecido", 200},
        {0, "CIDADE_CLIENTE", "Cidade", 100},
        {0, "DATA_VENCIMENTO", "Vencimento", 80},
        {0, "CIFRA", "Moeda", 40},
        {0, "VALOR", "Valor", 90},
        {1, "check", "Gerar", 40},
        {1, "GERADO", "Gerado", 50},
        {1, "DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", 120},
        {2, "VALOR_CANCELADO", "Valor Cancelado", 90},
        {2, "VALOR_RECEBIDO_GRID", "Valor Recebido", 90},
        {2, "VALOR_ATUALIZADO", "Valor Atualizado", 90},
        {2, "DATA_EMISSAO", "Emissão", 80},
        {2, "CODIGO_TIPO_BAIXA", "Tipo Baixa", 60},
        {2, "CODIGO_EMPENHO", "Empenho", 70},
        {2, "DATA_BAIXA", "Liquidacao", 80},
        {2, "SEQUENCIAL_BORDERO", "Borderô", 60},
        {3, "NUMERO_ORDEM_VENDA", "No. Ordem Venda", 90},
        {3, "NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 120},
        {3, "NUMERO_REFERENCIA_CLIENTE", "No. Referência Cliente", 120},
    };
    // The position runs on through all bands, so the order of the table is also the order of the
    // columns inside a band.
    int indice = 0;
    for (const Coluna& c : colunas) {
        CxGridDBColumn* col = v.CreateColumn(std::string("col_") + c.campo, c.campo, c.legenda, c.largura);
        col->BandIndex = c.banda;
        col->ColIndex = indice++;
        col->Editing = false;
    }
    // Hidden, for the code.
    for (const char* campo : {"TIPO_COBRANCA", "QTDE_INCONSISTENCIAS", "QTDE_BOLETOS"}) {
        // A record holds values for the columns of the view, so the button rule for GERADO can
        // read the inconsistency count only if this column exists, shown or not.
        CxGridDBColumn* col = v.CreateColumn(std::string("col_") + campo, campo, campo);
        col->Visible = false;
        col->Editing = false;
    }
    for (const char* valor : {"VALOR", "VALOR_CANCELADO", "VALOR_RECEBIDO_GRID", "VALOR_ATUALIZADO"})
        v.GetColumnByFieldName(valor)->Properties.DisplayFormat = ",0.00;-R$ ,0.00";
    // A title without slip and with inconsistencies shows them through its "Gerado" cell's button.
    CxGridDBColumn* gerado = v.GetColumnByFieldName("GERADO");
    // Turned on again after the loop turned editing off, because the button belongs to the cell's
    // editor. ReadOnly keeps the text itself from being typed over.
    gerado->Editing = true;
    gerado->Properties.Kind = EditKind::ButtonEdit;
    gerado->Properties.ReadOnly = true;
    gerado->Properties.ButtonHints = {"Visualizar as inconsistências"};
    gerado->Properties.OnButtonClick = [this](CellEditor&, int) { MostraInconsistencias(); };
    const auto indiceGerado = static_cast<size_t>(gerado->Index());
    const auto indiceInconsistencias = static_cast<size_t>(v.GetColumnByFieldName("QTDE_INCONSISTENCIAS")->Index());
    // Looks at the values of the record being asked about, not at the dataset's current row. The
    // button appears for a title with Não and at least one inconsistency; a Não caused just by a
    // missing slip gets none.
    gerado->ShowButtons = [indiceGerado, indiceInconsistencias](const ViewRecord& r) {
        return r.Values[indiceGerado].AsString() == "Não" && Num(r.Values[indiceInconsistencias]) > 0;
    };
    // Applies the same rule when the editor is about to open, this time on the dataset's current
    // row: Abort stops it for a GERADO cell that has no inconsistencies to show. Other columns
    // pass untouched.
    v.OnInitEdit = [this](CxGridDBTableView&, CxGridDBColumn& coluna, CellEditor&) {
        if (coluna.FieldName != "GERADO")
            return;
        coluna.Caption = "Gerado";
        Query& q = Q_Titulo_Receber;
        if (q.FieldByName("GERADO").AsString() != "Não" || q.FieldByName("QTDE_INCONSISTENCIAS").AsFloat() <= 0)
            Abort();
    };
    CxGridDBColumn* marca = v.GetColumnByFieldName("check");
    marca->Editing = true;
    marca->Properties.Kind = EditKind::CheckBox;
    // Raised so that posting the mark skips the title checks through RegrasIgnoradas; AfterPost
    // lowers it again.
    marca->Properties.OnChange = [this](CellEditor&) { vSelecao = true; };
    // The two dates are read from the drawn record by column position, so DATA_BAIXA and
    // DATA_VENCIMENTO must remain columns of this grid for the colour rule to work. A selected row
    // gets a navy background to go with the white text.
    v.OnCustomDrawCell = [this](CxGridDBTableView&, CellStyle& estilo, const CellViewInfo& info, bool&) {
        auto valor = [&](const char* campo) {
            CxGridDBColumn* c = view_TituloReceber->GetColumnByFieldName(campo);
            return info.GridRecord.Values[static_cast<size_t>(c->Index())];
        };
        estilo.TextColor = CorTitulo(valor("DATA_BAIXA"), valor("DATA_VENCIMENTO"), platform::text::Today(), info.Selected);
        if (info.Selected)
            estilo.Color = clNavy;
    };
    v.OnColumnHeaderClick = [this](CxGridDBTableView&, CxGridDBColumn& c) { view_TituloReceberColumnHeaderClick(c); };
    v.OnDblClick = [this](Component* s) { B_AlteraClick(s); };
}

// Lays out the listing that B_PrintClick previews. Heading, detail and total of a column take
// their position from one table, so they stay aligned when an entry changes. Labels whose text
// depends on the search get a name here and are filled at print time.
void TF_Titulo_Receber_Novo::CriaRelatorio()
{
    namespace r = platform::report;
    auto& R = ppRelatorio;
    R.page = r::PageSetup::A4();
    R.data = &ppDBTitulos;
    R.page_header.height = 30;
    auto& titulo = R.page_header.Add(r::Label(0, 0, 190, 8, "Listagem de Títulos a Receber"));
    titulo.name = "lblTitulo";
    titulo.font.size = 14;
    titulo.font.bold = true;
    double esquerda = 0;
    for (const char* situacao : {"Abertos", "Liquidados", "Vencidos"}) {
        // The names become chkAbertos, chkLiquidados and chkVencidos; B_PrintClick builds the same
        // names to swap [ ] for [X].
        R.page_header.Add(r::Label(esquerda, 10, 30, 5, std::string("[ ] ") + situacao)).name = std::string("chk") + situacao;
        esquerda += 32;
    }
    R.page_header.Add(r::Label(100, 10, 100, 5, "Empresa:")).name = "lblEmpresa";
    struct Coluna {
        double esquerda;
        double largura;
        const char* titulo;
        const char* campo;
        const char* formato;
    };
    // Each left edge is the sum of the widths before it: Esp. starts at 24, after 10 and 14, and
    // the last column ends at 190. Widening one column means shifting the entries behind it.
    static const Coluna colunas[] = {
        {0, 10, "Emp.", "CODIGO_EMPRESA", ""},           {10, 14, "Chave", "CHAVE", ""},
        {24, 8, "Esp.", "CODIGO_ESPECIE", ""},           {32, 18, "Número", "NUMERO_TITULO", ""},
        {50, 48, "Favorecido", "DESCRICAO_TITULO", ""},  {98, 16, "Emissão", "DATA_EMISSAO", "dd/mm/yyyy"},
        {114, 16, "Vencimento", "DATA_VENCIMENTO", "dd/mm/yyyy"}, {130, 20, "Vr. Original", "VALOR", "##,##0.00"},
        {150, 20, "Vr. Recebido", "VALOR_RECEBIDO_GRID", "##,##0.00"},
        {170, 20, "Vr. Atualizado", "VALOR_ATUALIZADO", "##,##0.00"},
    };
    R.detail.height = 5;
    for (const Coluna& c : colunas) {
        R.page_header.Add(r::Label(c.esquerda, 24, c.largura, 5, c.titulo)).font.bold = true;
        R.detail.Add(r::DBText(c.esquerda, 0, c.largura, 5, c.campo)).display_format = c.formato;
    }
    R.summary.height = 7;
    R.summary.Add(r::Label(110, 1, 20, 5, "Total")).font.bold = true;
    // The number format doubles as the sign that a column is summed, which picks VALOR,
    // VALOR_RECEBIDO_GRID and VALOR_ATUALIZADO. Giving another column this format also gives it a
    // total.
    for (const Coluna& c : colunas)
        if (std::string(c.formato) == "##,##0.00")
            R.summary.Add(r::Calc(c.esquerda, 1, c.largura, 5, r::CalcKind::Sum, c.campo)).display_format = c.formato;
    R.page_footer.height = 8;
    R.page_footer.Add(r::Label(0, 1, 60, 5, "TALVO - Sistemas Corporativos"));
    R.page_footer.Add(r::Label(62, 1, 14, 5, "Emissão:"));
    R.page_footer.Add(r::SystemData(76, 1, 36, 5, r::SystemKind::DateTime)).display_format = "mm/dd/yyyy h:nn:ss";
    R.page_footer.Add(r::SystemData(114, 1, 12, 5, r::SystemKind::PageNumber));
    R.page_footer.Add(r::SystemData(128, 1, 12, 5, r::SystemKind::PageCount));
    R.page_footer.Add(r::Label(142, 1, 58, 5, "")).name = "lblUsuario";
}

// The components go while this class's members still exist, since members and bases are destroyed
// only after this body.
TF_Titulo_Receber_Novo::~TF_Titulo_Receber_Novo() { DestroyComponents(); }

// Prepares what later steps count on: the detail form, which the insert, edit and post handlers
// use without a null test, and the kept copy of the statement.
void TF_Titulo_Receber_Novo::FormCreate(Component* Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    id_adiantamento_fornecedor = 0;
    F_Titulo_Receber_Novo_Detalhe = Create<TF_Titulo_Receber_Novo_Detalhe>(this, *this);
    // Taken before the list's first search, because BeforeOpen rewrites the text in place.
    // B_PesquisaClick returns to this copy to get back the == placeholders and the ordering
    // marker.
    sql_anterior = Q_Titulo_Receber.SQL().Text();
    Q_Empresa.Open();
    // Selects the added row with code 0, all companies.
    DBLookupComboBox1->SetKeyValue(Variant(0.0));
    U_TALVO::LimpaClausulaIn(33);
}

void TF_Titulo_Receber_Novo::FormDestroy(Component* Sender)
{
    TF_EntryGrid2::FormDestroy(Sender);
    // The detail form is freed only if it still exists and this window owns it; one that belongs
    // to another owner is left to that owner.
    if (F_Titulo_Receber_Novo_Detalhe && F_Titulo_Receber_Novo_Detalhe->Owner() == this)
        F_Titulo_Receber_Novo_Detalhe->Free();
}

// Starts a fresh search on each show: no pending mark, no sort, the first search item with empty
// text, today's dates and the limited row window. These resets come before B_PesquisaClick because
// the open reads them. The company and the state boxes are not reset and keep their last choice.
void TF_Titulo_Receber_Novo::FormShow(Component* Sender)
{
    vSelecao = false;
    OrdenacaoCxGrid.clear();
    colunasOrdenadas.clear();
    ComboBox1->SetItemIndex(0);
    ComboBox1Change(ComboBox1);
    // Takes the server's date, as the statement's HOJE does, so a wrong clock on the workstation
    // does not shift the period.
    const DateTime hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
    edtDataInicial->SetDate(hoje);
    edtDataFinal->SetDate(hoje);
    ToggleSwitchFiltros->SetChecked(false);
    B_PesquisaClick(B_Pesquisa);
    TF_EntryGrid2::FormShow(Sender);
    ComboBox2->SetItemIndex(0);
    consulta = false;
    // The column is headed Conta Contábil when the setting is 1 and Empenho otherwise; a null
    // setting reads as 0 and so gives Empenho.
    view_TituloReceber->GetColumnByFieldName("CODIGO_EMPENHO")->Caption =
        Num(U_TALVO::LeConfiguracao("plano_contas_unificado")) == 1 ? "Conta Contábil" : "Empenho";
}

void TF_Titulo_Receber_Novo::FormKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F9) {
        B_PesquisaClick(B_Pesquisa);
        // Clearing the key marks F9 as dealt with, so it is not processed further.
        Key = 0;
    }
}

// The detail form is shared between new and existing titles, so b_parcela is set on each entry:
// enabled here, disabled by B_AlteraClick.
void TF_Titulo_Receber_Novo::B_NovoClick(Component*)
{
    F_Titulo_Receber_Novo_Detalhe->b_parcela->Enabled = true;
    F_Titulo_Receber_Novo_Detalhe->NovoRegistro(Q_Titulo_Receber);
}

// Also runs on a double click in the grid, where there may be no row under the cursor; the guard
// leaves a closed or empty list alone.
void TF_Titulo_Receber_Novo::B_AlteraClick(Component*)
{
    if (!Q_Titulo_Receber.Active() || Q_Titulo_Receber.IsEmpty())
        return;
    F_Titulo_Receber_Novo_Detalhe->b_parcela->Enabled = false;
    F_Titulo_Receber_Novo_Detalhe->AlteraRegistro(Q_Titulo_Receber);
}

void TF_Titulo_Receber_Novo::B_ExcluiClick(Component*)
{
    if (!Q_Titulo_Receber.Active() || Q_Titulo_Receber.IsEmpty())
        return;
    F_Titulo_Receber_Novo_Detalhe->ExcluiRegistro(Q_Titulo_Receber);
}

// The base prints nothing for this list; its own listing shows the search's states and company.
void TF_Titulo_Receber_Novo::B_PrintClick(Component* Sender)
{
    TF_EntryGrid2::B_PrintClick(Sender);
    const std::pair<CheckBox*, const char*> caixas[] = {
        {CB_Abertos, "Abertos"}, {CB_Liquidados, "Liquidados"}, {CB_Vencidos, "Vencidos"}};
    // Gives '[X] Abertos' or '[ ] Abertos'. The labels are written on each print because the same
    // layout object is used again and would otherwise show the boxes of the previous print.
    for (const auto& [caixa, nome] : caixas)
        ppRelatorio.page_header.Find(std::string("chk") + nome).text = std::string(caixa->Checked() ? "[X] " : "[ ] ") + nome;
    ppRelatorio.page_footer.Find("lblUsuario").text = platform::text::Trim(U_TALVO::UsuarioAtual());
    ppRelatorio.page_header.Find("lblEmpresa").text = "Empresa: " + DBLookupComboBox1->Text();
    // Another sender gets the inherited handling and the refreshed labels, but no preview.
    if (Sender != B_Print)
        return;
    // Controls are detached so that the grid does not follow the report through the rows. The
    // guard object below attaches them again on every way out, an exception included.
    Q_Titulo_Receber.DisableControls();
    struct Reabilita {
        Query& q;
        ~Reabilita() { q.EnableControls(); }
    } reabilita{Q_Titulo_Receber};
    if (!OrdenacaoCxGrid.empty()) {
        Q_Titulo_Receber.Close();
        Q_Titulo_Receber.Open();
    }
    const Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(ppRelatorio);
}

void TF_Titulo_Receber_Novo::B_PesquisaClick(Component*)
{
    // F9 can arrive while the cursor is still in the field, before its exit handler has normalised
    // the text, so that is done here.
    if (!platform::text::Trim(Word_Search->Text()).empty())
        Word_SearchExit(Word_Search);
    // A mark that was changed but not posted must not make the next real post skip its checks.
    vSelecao = false;
    const WaitCursor ampulheta;
    Q_Titulo_Receber.Close();
    // Goes back to the untouched text. After an earlier open the operator and the sort have taken
    // the place of their placeholders, and a newly chosen operator would find no == to replace.
    // The parameters are set after this line because a new text rebuilds them.
    Q_Titulo_Receber.SQL().SetText(sql_anterior);
    Q_Titulo_Receber.ParamByName("EMPRESA").SetValue(DBLookupComboBox1->KeyValue().IsNull() ? Variant(0.0)
                                                                                           : DBLookupComboBox1->KeyValue());
    // Drops a key left over from a single-title search; ValoresPesquisa binds it again if Chave is
    // the item being searched.
    Q_Titulo_Receber.ParamByName("CHAVE").SetAsFloat(0);
    Q_Titulo_Receber.ParamByName("ABERTO").SetAsString(CB_Abertos->Checked() ? "S" : "N");
    Q_Titulo_Receber.ParamByName("LIQUIDADO").SetAsString(CB_Liquidados->Checked() ? "S" : "N");
    Q_Titulo_Receber.ParamByName("VENCIDO").SetAsString(CB_Vencidos->Checked() ? "S" : "N");
    // Sets the row window again before the open, in case the box changed.
    ToggleSwitchFiltrosClick(ToggleSwitchFiltros);
    Q_Titulo_Receber.Open();
}

// Reopens at once for the new company. The state boxes are not read here: BeforeOpen carries over
// the states of the last search, while item, operator box and typed content are read as they stand
// now.
void TF_Titulo_Receber_Novo::DBLookupComboBox1Click(Component*)
{
    Q_Titulo_Receber.Close();
    Q_Titulo_Receber.ParamByName("EMPRESA").SetValue(DBLookupComboBox1->KeyValue());
    Q_Titulo_Receber.Open();
}

// The last box unchecked checks another one: the list always shows some state.
void TF_Titulo_Receber_Novo::SituacaoClick(CheckBox& Caixa)
{
    // Acts only when the click has left all three boxes off: clearing Abertos turns Liquidados on,
    // clearing either of the others turns Abertos on. The list itself is not fetched again until
    // the next search.
    if (CB_Abertos->Checked() || CB_Liquidados->Checked() || CB_Vencidos->Checked())
        return;
    (&Caixa == CB_Abertos ? CB_Liquidados : CB_Abertos)->SetChecked(true);
}

// Starts the criterion over for the new item: the text is emptied and the operator list replaced
// with its first entry selected, so no operator from the previous list can remain.
void TF_Titulo_Receber_Novo::ComboBox1Change(Component*)
{
    const int item = ComboBox1->ItemIndex();
    Word_Search->SetText("");
    Word_Search->Visible = true;
    pnlPeriodo->Visible = false;
    ComboBox2->Items = OperadoresItem(item);
    ComboBox2->SetItemIndex(0);
    // The period uses two dates in place of the text. Both start at the server's today, a range of
    // a single day.
    if (item == kItemPeriodo) {
        const DateTime hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
        edtDataInicial->SetDate(hoje);
        edtDataFinal->SetDate(hoje);
        Word_Search->Visible = false;
        pnlPeriodo->Visible = true;
    }
}

// Only the slip item can produce a difference, as when 'nao' becomes Não. For other items the text
// compares equal and is not written back.
void TF_Titulo_Receber_Novo::Word_SearchExit(Component*)
{
    const std::string normal = NormalizaConteudo(ComboBox1->ItemIndex(), Word_Search->Text());
    if (normal != Word_Search->Text())
        Word_Search->SetText(normal);
}

// Marks the rows held by the view, not rows outside it: 1 sets, 0 clears and a negative value
// inverts each row.
void TF_Titulo_Receber_Novo::MarcaTodos(int Marca)
{
    if (!Q_Titulo_Receber.Active())
        return;
    // The bookmarks are copied first, so the loop does not walk the view's records while it moves
    // the cursor and posts rows of the same dataset.
    std::vector<platform::db::Bookmark> linhas;
    for (const ViewRecord& r : view_TituloReceber->Records())
        linhas.push_back(r.Bookmark);
    Q_Titulo_Receber.DisableControls();
    struct Reabilita {
        Query& q;
        ~Reabilita() { q.EnableControls(); }
    } reabilita{Q_Titulo_Receber};
    for (platform::db::Bookmark linha : linhas) {
        Q_Titulo_Receber.GotoBookmark(linha);
        platform::db::Field& marca = Q_Titulo_Receber.FieldByName("check");
        // When inverting, a null mark counts as clear: null or 0 becomes 1, any other value
        // becomes 0.
        const int nova = Marca >= 0 ? Marca : (Num(marca.AsVariant()) != 0 ? 0 : 1);
        Q_Titulo_Receber.Edit();
        marca.SetAsInteger(nova);
        // Raised again for each row, because AfterPost lowers it after each post; without this the
        // second row could run into the title checks.
        vSelecao = true;
        Q_Titulo_Receber.Post();
    }
}

// Adds a column to the sort or flips its direction, then fetches the rows in the new order. A
// column keeps the rank of its first click: clicking VALOR, CHAVE and VALOR again gives 'VALOR
// DESC ,CHAVE ASC'. The list of columns grows until FormShow empties it.
void TF_Titulo_Receber_Novo::view_TituloReceberColumnHeaderClick(CxGridDBColumn& Column)
{
    // check is a quoted lower-case alias, which the unquoted names written by MontaOrdenacao could
    // not address.
    if (Column.FieldName == "check")
        return;
    const SortOrder nova = Column.SortOrder() == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    Column.SetSortOrder(nova);
    bool achou = false;
    for (auto& [campo, descendente] : colunasOrdenadas)
        if (campo == Column.FieldName) {
            descendente = nova == SortOrder::Descending;
            achou = true;
        }
    if (!achou)
        colunasOrdenadas.emplace_back(Column.FieldName, nova == SortOrder::Descending);
    OrdenacaoCxGrid = MontaOrdenacao(colunasOrdenadas);
    // The statement selects check as 0, so marks set before the sort are gone after this reopen.
    Q_Titulo_Receber.Close();
    Q_Titulo_Receber.Open();
}

// The blocks are switched on the text, which rebuilds the parameters: their values are carried
// over, then the search's own are set.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberBeforeOpen(Dataset&)
{
    Query& q = Q_Titulo_Receber;
    // Copied by value before the first block is switched, because the parameter list is rebuilt
    // with the text.
    std::vector<std::pair<std::string, Variant>> valores;
    for (int i = 0; i < q.Params().Count(); ++i)
        valores.emplace_back(q.Params()[i].Name(), q.Params()[i].Value());
    auto valor = [&](const char* nome) {
        // Stored names are raised to upper case for the comparison, so callers have to pass
        // upper-case names. A name that is not found gives null, which Num reads as 0.
        for (const auto& [n, v] : valores)
            if (platform::text::UpperCase(n) == nome)
                return v;
        return Variant::Null();
    };
    // Switches everything off before the wanted blocks go on, since the text can still carry the
    // blocks of the previous open.
    U_TALVO::AtivaBlocoSQL(q, TodosBlocos(), false);
    // Decides from the saved copies, as the line above has already changed the text and with it
    // the live parameters.
    AtivaCriterios(Num(valor("EMPRESA")) != 0, Num(valor("CHAVE")) != 0, valor("ABERTO").AsString() == "S",
                   valor("LIQUIDADO").AsString() == "S", valor("VENCIDO").AsString() == "S");
    AjustaOrdenacao();
    // Only parameters present after the rewrite get their value back; one that never had a value
    // is bound as null.
    for (const auto& [nome, v] : valores)
        if (platform::db::Param* p = q.Params().FindParam(nome))
            p->SetValue(v.IsEmpty() ? Variant::Null() : v);
    // A null company or key is turned into a plain 0, so the next open finds the same value for no
    // filter.
    if (Num(valor("EMPRESA")) == 0)
        q.ParamByName("EMPRESA").SetAsFloat(0);
    if (Num(valor("CHAVE")) == 0)
        q.ParamByName("CHAVE").SetAsFloat(0);
    // Bound at every open, so a window left running past midnight moves its due-date limits with
    // the next refresh.
    q.ParamByName("HOJE").SetAsDateTime(platform::text::DateOf(U_TALVO::DataHoraServidor()));
    q.ParamByName("USUARIO").SetAsString(platform::text::Trim(U_TALVO::UsuarioAtual()));
    // Comes last, so that the content typed now replaces the value carried over from the previous
    // open.
    ValoresPesquisa();
}

// "==" of the block's lines becomes the operator.
void TF_Titulo_Receber_Novo::TrocaOperador(const std::string& Bloco, const std::string& Operador)
{
    // A line is matched by the block name in its markers. For CRITERIO-11 and >=, 'X.VALOR ==
    // :VALOR' becomes 'X.VALOR >= :VALOR'. A line whose == was already replaced, as on a reopen
    // without a new search, keeps its operator.
    StringList& sql = Q_Titulo_Receber.SQL();
    for (int i = 0; i < sql.Count(); ++i)
        if (sql[i].find(Bloco) != std::string::npos)
            sql.Set(i, U_TALVO::SubstituiTexto(sql[i], "==", Operador));
}

// Who may see what, one title or the states, the typed content's block.
void TF_Titulo_Receber_Novo::AtivaCriterios(bool Empresa, bool Chave, bool Aberto, bool Liquidado, bool Vencido)
{
    Query& q = Q_Titulo_Receber;
    const Variant todos = U_TALVO::PrimeiroValor(
        {"SELECT VISUALIZAR_TITULO_RECEBER FROM TALVO_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)"});
    // Without the right to see all titles the list is narrowed to those whose USUARIO_CRIACAO is
    // the current user. A null answer counts as no right.
    if (Num(todos) == 0)
        U_TALVO::AtivaBlocoSQL(q, {"CRITERIO-U"}, true);
    if (Empresa)
        U_TALVO::AtivaBlocoSQL(q, {"CRITERIO-E"}, true);
    // A key asks for one title, so the state blocks are left out and the title is found whether
    // settled or not. The user and company restrictions still apply.
    if (Chave) {
        U_TALVO::AtivaBlocoSQL(q, {"CRITERIO-01"}, true);
        ComboBox2->SetItemIndex(3);
        TrocaOperador(NomeBloco(1), "=");
    } else if (const std::vector<std::string> blocos = BlocosSituacao(Aberto, Liquidado, Vencido); !blocos.empty()) {
        U_TALVO::AtivaBlocoSQL(q, blocos, true);
    }
    const int item = ComboBox1->ItemIndex();
    // Must stay the same condition as in ValoresPesquisa: a block switched on while its parameter
    // is null compares with null, and in SQL such a comparison finds no row.
    if (item >= 0 && item < kItemPeriodo && !platform::text::Trim(Word_Search->Text()).empty()) {
        U_TALVO::AtivaBlocoSQL(q, {NomeBloco(item)}, true);
        TrocaOperador(NomeBloco(item), OperadorSQL(ComboBox2->Text()));
    }
    // Choosing the item is enough to switch the period on, because ValoresPesquisa binds both
    // dates whenever it is selected.
    if (item == kItemPeriodo)
        U_TALVO::AtivaBlocoSQL(q, {NomeBloco(kItemPeriodo)}, true);
}

// The typed content to its parameter, as text, number or date.
void TF_Titulo_Receber_Novo::ValoresPesquisa()
{
    Query& q = Q_Titulo_Receber;
    const int item = ComboBox1->ItemIndex();
    if (item == kItemPeriodo) {
        // The times are cut off, and BETWEEN includes both ends, so two equal dates search exactly
        // that day.
        q.ParamByName("DATA_INICIAL").SetAsDateTime(platform::text::DateOf(edtDataInicial->Date()));
        q.ParamByName("DATA_FINAL").SetAsDateTime(platform::text::DateOf(edtDataFinal->Date()));
        return;
    }
    const std::string conteudo = platform::text::Trim(Word_Search->Text());
    if (item < 0 || conteudo.empty())
        return;
    const ItemPesquisa& pesquisa = kItensPesquisa[static_cast<size_t>(item)];
    platform::db::Param& p = q.ParamByName(pesquisa.parametro);
    // The type also decides what bad input does: NumeroOuZero searches for 0 when the text is not
    // a number, so 'abc' on Borderô looks for 0, whereas Numero and Data use converters without a
    // fallback value.
    switch (pesquisa.tipo) {
    case TipoConteudo::Texto:
        // Takes the operator from the same box that AtivaCriterios used for the statement: a value
        // wrapped in percent signs works as a pattern only with LIKE.
        p.SetAsString(ValorTexto(conteudo, ComboBox2->Text(), RG_Caixa->ItemIndex(), item));
        break;
    case TipoConteudo::Numero:
        p.SetAsFloat(platform::text::StrToFloat(conteudo));
        break;
    case TipoConteudo::NumeroOuZero:
        p.SetAsFloat(platform::text::StrToFloatDef(conteudo, 0));
        break;
    case TipoConteudo::Data:
        p.SetAsDateTime(platform::text::StrToDate(conteudo));
        break;
    // Already handled by the early return above; the case keeps the switch complete.
    case TipoConteudo::Periodo:
        break;
    }
}

// The grid's sort replaces the ordering marker; a text without the marker gets it back first.
void TF_Titulo_Receber_Novo::AjustaOrdenacao()
{
    Query& q = Q_Titulo_Receber;
    std::string texto = q.SQL().Text();
    // A sorted open has replaced the marker with ORDER BY. On a reopen without the untouched text
    // the old order is cut off and the marker put back, so the new sort has a place to go and no
    // second ORDER BY is added.
    if (texto.find("/*ORDENACAO*/") == std::string::npos) {
        const std::size_t order = texto.find("ORDER BY");
        if (order == std::string::npos) {
            // With neither marker nor order, the marker goes to the end of the text, where ORDER
            // BY belongs.
            q.SQL().Add("/*ORDENACAO*/");
        } else {
            if (texto.find("\"DATA_VENCIMENTO\" BETWEEN") == std::string::npos) {
                texto.erase(order);
                q.SQL().SetText(texto);
            }
            q.SQL().AddStrings({"", "/*ORDENACAO*/"});
        }
    }
    // With no sort chosen the marker stays in the text as a plain SQL comment.
    if (!OrdenacaoCxGrid.empty())
        U_TALVO::SubstituiSQL(q, "/*ORDENACAO*/", " ORDER BY " + OrdenacaoCxGrid);
}

// Amounts show two decimals, rates four. The amounts are worked out by the statement: for a title
// whose currency is none of the three configured ones, VALOR_ABERTO is the title's value less what
// was settled, rounded to cents, times today's rate, so 1000 less 400 at a rate of 5 shows as
// 3,000.00.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterOpen(Dataset& Q)
{
    for (const char* campo : {"VALOR", "VALOR_CONVERTIDO", "VALOR_CANCELADO", "VALOR_RECEBIDO", "VALOR_LUCRO_PERDA",
                              "ABATIMENTO", "DESCONTO", "MULTA", "VALOR_ATUALIZADO", "VALOR_ABERTO", "VALOR_RECEBIDO_GRID",
                              "VALOR_TOTAL_CONVERTIDO", "VALOR_ATUALIZADO_DOLAR", "VALOR_ABERTO_DOLAR"})
        Q.FieldByName(campo).DisplayFormat = ",0.00";
    for (const char* campo : {"MORA_DIARIA", "VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        Q.FieldByName(campo).DisplayFormat = ",0.0000";
}

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterInsert(Dataset& Q)
{
    // The key is drawn when the insert starts, not when it is posted, so the title has its number
    // while it is still being filled in. An insert that is given up leaves a gap in the sequence.
    Q.FieldByName("CHAVE").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_TITULO_RECEBER"));
    // Both fields are the same table column selected twice. The write statements use CHAVE, while
    // MostraInconsistencias reads the other name, so a new row needs both.
    Q.FieldByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Q.FieldByName("CHAVE").AsVariant());
    // The company chosen in the search bar becomes the title's company. Null, or the 0 that stands
    // for all companies, falls back to the current company.
    const Variant escolhida = DBLookupComboBox1->KeyValue();
    const Variant empresa =
        escolhida.IsNull() || escolhida.AsFloat() == 0 ? U_TALVO::EmpresaAtual() : escolhida;
    Q.FieldByName("CODIGO_EMPRESA").SetValue(empresa);
    Q.FieldByName("CODIGO_EMPRESA_LOCAL").SetValue(empresa);
    // The exit handler is called by hand because filling the field in code does not move the focus
    // out of a control. It is left out while the hook supplies an invoiced note.
    if (!NotaFaturadaExiste())
        F_Titulo_Receber_Novo_Detalhe->DBEdit11Exit(F_Titulo_Receber_Novo_Detalhe->DBE_Empresa_Local);
    // Defaults for a title typed by hand: origin D, MANUAL 1 as the insert statement also derives
    // from D, and an approval that is still pending.
    Q.FieldByName("ORIGEM").SetAsString("D");
    Q.FieldByName("MANUAL").SetAsInteger(1);
    Q.FieldByName("SITUACAO_APROVACAO").SetAsString("P");
    Q.FieldByName("DESCRICAO_SITUACAO_APROVACAO").SetAsString("Pendente");
    Q.FieldByName("CODIGO_INDICE").SetValue(
        U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "CODIGO_INDICE", "CODIGO_EMPRESA", "", empresa));
    // Uses the same clock as VerificaDataEmissao, so the proposed date lies within the range that
    // check accepts.
    Q.FieldByName("DATA_EMISSAO").SetAsDateTime(platform::text::Today());
    // Proposes the species with the highest code; if no row comes back, both fields stay as they
    // are.
    const auto especie = U_TALVO::RetornaRegistro(
        "TALVO_FIN.ESPECIE_TITULO", "CODIGO_ESPECIE, DESCRICAO", "CODIGO_ESPECIE",
        "", U_TALVO::PrimeiroValor({"SELECT MAX(CODIGO_ESPECIE) FROM TALVO_FIN.ESPECIE_TITULO"}));
    if (especie) {
        Q.FieldByName("CODIGO_ESPECIE").SetAsString((*especie)[0].AsString());
        Q.FieldByName("DESCRICAO_ESPECIE_TITULO").SetAsString((*especie)[1].AsString());
    }
    Q.FieldByName("VALOR_FECHAMENTO_CAMBIO").SetAsFloat(0);
    Q.FieldByName("CIFRA_MOEDA_NACIONAL")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT I.CIFRA FROM TALVO.CONFIG_TALVO C",
                                          "  JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = C.MOEDA_NACIONAL"}));
    Q.FieldByName("NUMERO_TITULO_BANCO").SetAsString(".");
}

// A fetched title whose mark did not change, and every mark post, skip the rules.
bool TF_Titulo_Receber_Novo::RegrasIgnoradas(Dataset& Q) const
{
    // Raised for mark changes and by ProrrogaVencimento, whose posts are not meant to go through
    // the title checks.
    if (vSelecao)
        return true;
    const platform::db::Field& marca = Q.FieldByName("check");
    // An insert does not pass this test, so with the flag down it is checked. For a fetched row, a
    // mark equal to its old value means skip: the checks run on such a row only when its mark is
    // null or has changed.
    return Q.State() != DatasetState::Insert && !marca.IsNull() && marca.AsVariant() == marca.OldValue();
}

// Fills derived fields and runs the checks one after another; the first that fails shows its
// message and cancels the post. The order matters where one step feeds another: Q_Parametro is
// opened before VerificaEmpenho reads the cost-object rule from it.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberBeforePost(Dataset& Q)
{
    if (RegrasIgnoradas(Q))
        return;
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *F_Titulo_Receber_Novo_Detalhe;
    const bool novo = Q.State() == DatasetState::Insert;
    // Follows the same rule as the DECODE in the insert statement, so the row on screen and the
    // stored one agree.
    if (novo)
        Q.FieldByName("MANUAL").SetAsInteger(Q.FieldByName("ORIGEM").AsString() == "D" ? 1 : 0);
    // The title carries both the species code and its key; the key is looked up again here, so it
    // follows a code that was changed.
    Q.FieldByName("SEQUENCIAL_ESPECIE_TITULO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "",
                                        Q.FieldByName("CODIGO_ESPECIE").AsVariant()));
    // Closed and opened again because the parameters depend on the company, and the previous title
    // may have belonged to another one.
    detalhe.Q_Parametro.Close();
    detalhe.Q_Parametro.ParamByName("CODIGO_EMPRESA").SetValue(Q.FieldByName("CODIGO_EMPRESA").AsVariant());
    detalhe.Q_Parametro.Open();
    // A new title of origin F is refused unless EdicaoNota answers true; with no hook registered
    // it is therefore always refused.
    if (novo && Q.FieldByName("ORIGEM").AsString() == "F" && !EdicaoNota())
        Refusa(kOrigemFaturamento, MsgDlgType::Information);
    // The name shown comes from the client, or from the commitment when no client code is given.
    // It is set here because the joined columns are not read again until the next open.
    Q.FieldByName("DESCRICAO_TITULO")
        .SetValue(Vazio(Q.FieldByName("CODIGO_CLIENTE"))
                      ? U_TALVO::RetornaCampo("TALVO_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "",
                                              Q.FieldByName("CODIGO_EMPENHO").AsVariant())
                      : U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "",
                                              Q.FieldByName("CODIGO_CLIENTE").AsVariant()));
    VerificaEmpenho(Q);
    Q.FieldByName("TIPO_COBRANCA")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_COBRANCA", "TIPO", "ID_ESPECIE_COBRANCA", "",
                                        Q.FieldByName("ID_ESPECIE_COBRANCA").AsVariant()));
    detalhe.ValidaContaCorrente();
    detalhe.Panel8->Visible = !Q.FieldByName("SEQ_CONTA_CORRESPONDENTE").IsNull();
    VerificaAdiantamento(Q);
    VerificaEntidades(Q);
    VerificaDataEmissao(Q);
    // A title that does not come from billing and has no approval data yet shows its creator and
    // creation date, as the statement does for titles without SITUACAO_APROVACAO.
    if (Q.FieldByName("ORIGEM").AsString() != "F") {
        if (Vazio(Q.FieldByName("USUARIO_APROVA")))
            Q.FieldByName("USUARIO_APROVA").SetValue(Q.FieldByName("USUARIO_CRIACAO").AsVariant());
        if (Q.FieldByName("DATA_APROVA").IsNull())
            Q.FieldByName("DATA_APROVA").SetValue(Q.FieldByName("DATA_CRIACAO").AsVariant());
    }
}

// The commitment's group must be of revenue; under the unified chart the ledger account and its cost objects.
void TF_Titulo_Receber_Novo::VerificaEmpenho(Dataset& Q)
{
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *F_Titulo_Receber_Novo_Detalhe;
    const bool unificado = detalhe.plano_contas_unificado == 1;
    const Variant empenho = Q.FieldByName("CODIGO_EMPENHO").AsVariant();
    const bool novo = Q.State() == DatasetState::Insert;
    // With no parameter row for the company the cost object is not mandatory.
    const bool obrigatorio = detalhe.Q_Parametro.Active() && !detalhe.Q_Parametro.IsEmpty() &&
Num(detalhe.Q_Parametro.FieldByName("OBRIGATORIO_OBJETO_CUSTO").AsVariant()) == 1;
    const bool semObjeto = Q.FieldByName("CODIGO_OBJETO_CUSTO").IsNull();
    if (!empenho.IsNull()) {
        const Variant tipo = U_TALVO::PrimeiroValor({"SELECT G.TIPO FROM TALVO_GER.EMPENHO E",
                                                     "  JOIN TALVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO",
                                                     " WHERE E.CODIGO_EMPENHO = :EMPENHO"},
                                                    {{"EMPENHO", empenho}});
        const std::string grupo = tipo.IsNull() ? std::string() : tipo.AsString();
        if (grupo != "R" && grupo != "I")
            Refusa(unificado ? "A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !"
                             : "O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !");
    }
    // Without the unified chart the check ends here, and only a new title can be refused for a
    // missing cost object.
    if (!unificado) {
        if (novo && obrigatorio && semObjeto)
            Refusa("Objeto de Custo Obrigatório");
        return;
    }
    if (empenho.IsNull())
        return;
    // Has to run first, because the tests below read this commitment's account from
    // Q_ContaContabil.
    detalhe.verifica_conta_contabil(empenho.AsFloat());
    Query& conta = detalhe.Q_ContaContabil;
    if (!conta.IsEmpty() && Num(conta.FieldByName("POSSUI_OBJETO_CUSTO").AsVariant()) >= 1) {
        if (novo && obrigatorio && semObjeto)
            Refusa("Objeto de Custo Obrigatório");
        // Counts the active cost objects tied to the account that carry the title's code. COUNT
        // returns a row even when nothing matches, so the result can be read without a null test.
        // A null code equals nothing in SQL and also counts 0.
        const Variant permitido = U_TALVO::PrimeiroValor(
            {"SELECT COUNT(*) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO",
             "  JOIN TALVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CO.CODIGO_OBJETO_CUSTO AND O.ATIVO = 1",
             " WHERE CO.CODIGO_CONTA_CONTABIL = :CONTA AND CO.CODIGO_OBJETO_CUSTO = :OBJETO"},
            {{"CONTA", conta.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant()},
             {"OBJETO", Q.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant()}});
        if (permitido.AsFloat() == 0)
            Refusa("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
    }
    // An account without cost centres keeps no cost object, so a code left from an earlier choice
    // is cleared instead of refused. A null flag reads as 0 and clears it too.
    if (!conta.IsEmpty() && Num(conta.FieldByName("POSSUI_CENTRO_CUSTO").AsVariant()) == 0 && !semObjeto)
        Q.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
    // The commitment must be active and have TIPO_EMPENHO_FINANCEIRO 1. Its account must have no
    // child accounts and belong either to the title's company or to a company that has the title's
    // company as a branch.
    const Variant valida = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_GER.EMPENHO E",
         "  JOIN TALVO_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO",
         " WHERE E.CODIGO_EMPENHO = :EMPENHO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1",
         "   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN",
         "        (SELECT F.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))",
         "   AND TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0"},
        {{"EMPENHO", empenho}, {"EMPRESA", Q.FieldByName("CODIGO_EMPRESA").AsVariant()}});
    if (valida.AsFloat() == 0)
        Refusa("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
               "configurá-la no cadastro de Plano de Contas! ");
}

// A title reimbursing a supplier advance may not take it past its value.
void TF_Titulo_Receber_Novo::VerificaAdiantamento(Dataset& Q)
{
    const Variant chave = Q.FieldByName("CHAVE").AsVariant();
    const Variant adiantamento = U_TALVO::PrimeiroValor(
        {"SELECT ID_ADIANTAMENTO_FORNECEDOR FROM TALVO_FIN.ADIANTAMENTO_RESARCIMENTO WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"},
        {{"CHAVE", chave}});
    // A title not linked in ADIANTAMENTO_RESARCIMENTO has no limit to respect, and the check ends
    // here.
    if (adiantamento.IsNull())
        return;
    // Kept in the form during the post; AfterPost sets it back to 0.
    id_adiantamento_fornecedor = adiantamento.AsFloat();
    // Fetches, in this order, the advance's date, its value, the amount already paid on its
    // payable and the sum of the other titles that reimburse it. This title is left out of the sum
    // because its stored value may differ from the one being posted, which is added below.
    const auto dados = U_TALVO::RetornaRegistro(
        "TALVO_FIN.ADIANTAMENTO_FORNECEDOR A",
        "TO_CHAR(A.DATA_CRIACAO, 'dd/mm/yyyy'), NVL(A.VALOR_ADIANTAMENTO, 0),"
        " (SELECT NVL(SUM(V.VALOR_PAGO), 0) FROM TALVO_MAT.VENCIMENTOS_NOTA V"
        "   WHERE V.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR),"
        " (SELECT NVL(SUM(T.VALOR), 0) FROM TALVO_FIN.ADIANTAMENTO_RESARCIMENTO R"
        "    JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
        "   WHERE R.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR"
        "     AND R.SEQUENCIAL_TITULO_RECEBER <> " + platform::text::FormatFloat("0", chave.AsFloat()) + ")",
        "A.ID_ADIANTAMENTO_FORNECEDOR", "", adiantamento);
    if (!dados)
        return;
    const double limite = platform::text::StrToFloatDef((*dados)[1].AsString(), 0);
    const double pago = platform::text::StrToFloatDef((*dados)[2].AsString(), 0);
    const double outros = platform::text::StrToFloatDef((*dados)[3].AsString(), 0);
    const double valor = Num(Q.FieldByName("VALOR").AsVariant());
    using platform::db::engine::DecimalSum;
    const double ressarcimentos = DecimalSum(outros, valor);
    // Payments plus reimbursements may reach the advance but not pass it. With 1000.00 advanced,
    // 300.00 paid and 500.00 on other titles, a title of 200.00 is accepted and one of 200.01
    // refused. Both sides are rounded and compared in cents, so binary fractions do not tip the
    // result.
    if (platform::text::CompareCents(RoundByType(2, DecimalSum(pago, ressarcimentos)), RoundByType(2, limite)) > 0)
        Refusa("Este título pertence a um Adiantamento de Fornecedores do dia " + (*dados)[0].AsString() +
                   ".A somatória dos ressarcimentos: " + platform::text::FormatFloat("####0.00", ressarcimentos) +
                   " com valor compensado :" + platform::text::FormatFloat("####0.00", pago) +
                   ", ultrapassa o valor do adiantamento:" + platform::text::FormatFloat("####0.00", limite) +
                   ". Por Favor, verifique!",
               MsgDlgType::Custom);
}

// Refuses a title that names a deactivated party. Client, issuer and agent run through the same
// loop in table order, so the first inactive one decides the message; another role needs just
// another entry.
void TF_Titulo_Receber_Novo::VerificaEntidades(Dataset& Q)
{
    struct Entidade {
        const char* campo;
        const char* tabela;
        const char* chave;
        const char* mensagem;
    };
    static const Entidade entidades[] = {
        {"CODIGO_CLIENTE", "TALVO_FIN.CLIENTE", "CODIGO_CLIENTE",
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"CODIGO_CLIENTE_EMITENTE", "TALVO_FIN.CLIENTE", "CODIGO_CLIENTE",
         "Atenção! Esse Emitente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"CODIGO_REPRESENTANTE", "TALVO_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE",
         "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
    };
    for (const Entidade& e : entidades) {
        const platform::db::Field& codigo = Q.FieldByName(e.campo);
        // A missing, zero or negative code means the title has no such party.
        if (codigo.IsNull() || Num(codigo.AsVariant()) <= 0)
            continue;
        const auto registro = U_TALVO::RetornaRegistro(e.tabela, "RAZAO_SOCIAL, ID_ENTIDADE", e.chave, "", codigo.AsVariant());
        // Without a name or a linked entity there is no status to ask for, and the party passes.
        // The test also keeps empty text away from StrToFloat below.
        if (!registro || (*registro)[0].AsString().empty() || (*registro)[1].AsString().empty())
            continue;
        if (U_TALVO::EntidadeAtiva(platform::text::StrToFloat((*registro)[1].AsString())) == 0)
            Refusa(e.mensagem);
    }
}

// Number of days back that an issue date may lie. A null setting gives 0, which switches the check
// off. The value is read from the database at each call.
int TF_Titulo_Receber_Novo::DiasEmissao()
{
    const Variant dias = U_TALVO::PrimeiroValor(
        {"SELECT VALOR_N FROM TALVO_FIS.PARAMETRO_CONTABIL WHERE NOME = 'p$dias_emissao_titulo_avulso'"});
    return dias.IsNull() ? 0 : static_cast<int>(dias.AsFloat());
}

// Holds for a title being inserted whose origin starts with D, while the parameter allows at least
// one day back. VerificaDataEmissao checks nothing when this is false.
bool TF_Titulo_Receber_Novo::habilitarDataEmissao(Dataset& DataSet)
{
    return DataSet.State() == DatasetState::Insert && DataSet.FieldByName("ORIGEM").AsString().starts_with("D") &&
           DiasEmissao() > 0;
}

void TF_Titulo_Receber_Novo::VerificaDataEmissao(Dataset& Q)
{
    if (!habilitarDataEmissao(Q))
        return;
    const DateTime hoje = platform::text::Today();
    // With 5 days on the 20th, the range runs from the 15th to the 20th, both included.
    const DateTime inicio = hoje - DiasEmissao();
    const Variant emissao = Q.FieldByName("DATA_EMISSAO").AsVariant();
    // The time is cut off so that an issue date of today with an hour does not count as later than
    // hoje. A null date gets a placeholder that the test below does not use: it is refused for
    // being null.
    const DateTime dia = emissao.IsNull() ? DateTime{} : platform::text::DateOf(emissao.AsDateTime());
    if (!emissao.IsNull() && dia >= inicio && dia <= hoje) {
        // Once the date has been accepted the field is locked and greyed, so it cannot be changed
        // in the form after the check.
        F_Titulo_Receber_Novo_Detalhe->DBE_Data_Emissao->ReadOnly = true;
        F_Titulo_Receber_Novo_Detalhe->DBE_Data_Emissao->Color = clBtnFace;
        return;
    }
    MessageBox("Data de Emissão não permitida!\n Informe uma data entre " +
                   platform::text::FormatDateTime("dd/mm/yyyy", inicio) + " e " +
                   platform::text::FormatDateTime("dd/mm/yyyy", hoje),
               "Atenção", MB_ICONWARNING | MB_OK);
    // Cancels the post after the warning, as Refusa does with its own dialog.
    platform::db::Abort();
}

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterPost(Dataset& Q)
{
    // Ends a mark post or a due-date post: the flag is used up and none of the follow-up work for
    // a title runs. This also stops the nested call when ProrrogaVencimento posts the row from
    // within this handler.
    if (vSelecao) {
        vSelecao = false;
        return;
    }
    id_adiantamento_fornecedor = 0;
    VinculaNotaFaturada(Q);
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *F_Titulo_Receber_Novo_Detalhe;
    // With data replication on, the company of a saved title is fixed, so its field and button are
    // locked.
    if (Num(U_TALVO::LeConfiguracao("utiliza_replicacao_dados")) == 1 && !Q.FieldByName("CODIGO_EMPRESA").IsNull()) {
        detalhe.DBE_Empresa->ReadOnly = true;
        detalhe.DBE_Empresa->Color = clBtnFace;
        detalhe.b_empresa->Enabled = false;
    }
    // Remembers the bank and account just saved, with null kept as 0.
    detalhe.old_banco = Num(Q.FieldByName("CODIGO_BANCO").AsVariant());
    detalhe.old_conta = Num(Q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsVariant());
    // Comes last because it may post the same row again and so enter this handler a second time.
    ProrrogaVencimento(Q);
}

// Disables the origins that cannot be picked while editing: F, T, A and O in any case, D and P as
// well when a title of origin F is open in the visible detail form. Items are only switched off
// here; this handler does not turn one on again.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterEdit(Dataset& Q)
{
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *F_Titulo_Receber_Novo_Detalhe;
    const bool faturamento = detalhe.Showing() && Q.FieldByName("ORIGEM").AsString() == "F";
    for (int i = 0; i < static_cast<int>(detalhe.RG_Origem->Items.size()); ++i) {
        const std::string origem = detalhe.OrigemItem(i);
        if (origem == "F" || origem == "T" || origem == "A" || origem == "O" ||
            (faturamento && (origem == "D" || origem == "P")))
            detalhe.RG_Origem->SetItemEnabled(i, false);
    }
}

// A billing title is linked to the invoiced-notes window's current note and its order.
void TF_Titulo_Receber_Novo::VinculaNotaFaturada(Dataset& Q)
{
    // Nothing is linked when avulsa is set or no hook is registered; the same goes for a hook that
    // has no current note.
    if (avulsa || !NotaFaturadaAtual)
        return;
    const std::optional<NotaTitulo> nota = NotaFaturadaAtual();
    if (!nota)
        return;
    // With cached updates the title exists only in memory up to here. It is written first so that
    // the link row below refers to a title already in the table.
    Q_Titulo_Receber.ApplyUpdates();
    Q_Titulo_Receber.CommitUpdates();
    // Updates the order on an existing pair of title and note and inserts the pair when the update
    // found none, so posting the same title again does not add a second link. Both steps go to the
    // server as one block.
    Query bloco(nullptr, "Q_Relacionamento", "Data_Base");
    bloco.SQL().AddStrings({"BEGIN",
                            "  UPDATE TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER SET SEQUENCIAL_PEDIDO = :PEDIDO",
                            "   WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO AND SEQUENCIAL_NOTA_SAIDA = :NOTA;",
                            "  IF SQL%NOTFOUND THEN",
                            "    INSERT INTO TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER",
                            "      (SEQUENCIAL_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA)",
                            "    VALUES (TALVO_FIN.SQ_RELACIONAMENTO_TITULO_RECEB.NEXTVAL, :TITULO, :PEDIDO, :NOTA);",
                            "  END IF;",
                            "END;"});
    bloco.ParamByName("PEDIDO").SetValue(nota->sequencial_pedido);
    bloco.ParamByName("TITULO").SetValue(Q.FieldByName("CHAVE").AsVariant());
    bloco.ParamByName("NOTA").SetValue(nota->sequencial_nota_saida);
    bloco.ExecSQL();
}

// A due date on a day the collection company does not work moves to its next working day.
void TF_Titulo_Receber_Novo::ProrrogaVencimento(Dataset& Q)
{
    const Variant vencimento = Q.FieldByName("DATA_VENCIMENTO").AsVariant();
    if (vencimento.IsNull())
        return;
    const Variant prorrogado = U_TALVO::PrimeiroValor(
        {"SELECT TALVO_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(:EMPRESA, :DATA) FROM DUAL"},
        {{"EMPRESA", Q.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant()}, {"DATA", vencimento}});
    // Null or the same day means there is nothing to move. Only the days are compared, so a mere
    // difference in time does not cause another post.
    if (prorrogado.IsNull() || platform::text::DateOf(prorrogado.AsDateTime()) == platform::text::DateOf(vencimento.AsDateTime()))
        return;
    // The finished post has left the row in browse state, in which its fields cannot be set.
    if (Q.State() == DatasetState::Browse)
        Q.Edit();
    // Lets the new date be posted without the title checks and without repeating the work of
    // AfterPost, which would otherwise call this method again.
    vSelecao = true;
    Q.FieldByName("DATA_VENCIMENTO").SetValue(prorrogado);
    Q.Post();
    // Writes the moved date to the database now instead of leaving it in the cache.
    Q_Titulo_Receber.ApplyUpdates();
}

// Writes straight to the table, outside the list's cached updates. At the next open the new row
// makes GERADO come out as Não and raises QTDE_INCONSISTENCIAS, and that brings up the button in
// the grid. The numeric key is that of the title the message belongs to.
void TF_Titulo_Receber_Novo::InsereInconsistencia(const std::string& Mensagem, double SequencialTitulo)
{
    Query q(nullptr, "Q_InsereInconsistencia", "Data_Base");
    q.SQL().AddStrings({"INSERT INTO TALVO_FIN.TITULO_RECEB_INCONSISTENCIA",
                        "  (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM, USUARIO, DATA)",
                        "VALUES (TALVO_FIN.SQ_TITULO_RECEB_INCONSISTENCIA.NEXTVAL, :TITULO, :MENSAGEM, USER, SYSDATE)"});
    q.ParamByName("TITULO").SetAsFloat(SequencialTitulo);
    q.ParamByName("MENSAGEM").SetAsString(Mensagem);
    q.ExecSQL();
}

// A title with receipts gets a supplementary title, one without a substitute.
void TF_Titulo_Receber_Novo::b_complementarClick(Component*)
{
    if (!Q_Titulo_Receber.Active() || Q_Titulo_Receber.IsEmpty())
        return;
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> complementar(
        Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(this));
    // C asks the dialog for the supplementary title, S for the substitute.
    complementar->v_origem_processo = Q_Titulo_Receber.FieldByName("VALOR_RECEBIDO").AsFloat() > 0 ? "C" : "S";
    complementar->ShowModal();
    // The dialog may have added or changed titles, so the list is fetched again however it was
    // closed.
    Q_Titulo_Receber.Close();
    Q_Titulo_Receber.Open();
}

void TF_Titulo_Receber_Novo::MostraInconsistencias()
{
    // The window takes the key of the dataset's current row as a plain number. Owned frees it when
    // this method ends, also when ShowModal throws.
    const Owned<TF_Titulo_Receber_Inconsistencias> inconsistencias(Create<TF_Titulo_Receber_Inconsistencias>(
        this, Q_Titulo_Receber.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat()));
    inconsistencias->ShowModal();
}

void TF_Titulo_Receber_Novo::b_divergenciaClick(Component*)
{
    const Owned<TF_Rel_DivergenciaHomologacao> relatorio(Create<TF_Rel_DivergenciaHomologacao>(this));
    relatorio->Pr_ImprimeDivergenciaHomologacao();
}

// The host's window for browsing: the list shown as the user opens it.
extern "C" __attribute__((visibility("default"))) void TitulosReceber()
{
    // A new window is created on each call, with the application as owner. It is released on both
    // ways out; on an exception that happens before the error is passed on, or the window would
    // live on with the application.
    F_Titulo_Receber_Novo = Create<TF_Titulo_Receber_Novo>(&App());
    try {
        F_Titulo_Receber_Novo->ShowModal();
    } catch (...) {
        F_Titulo_Receber_Novo->Release();
        throw;
    }
    F_Titulo_Receber_Novo->Release();
}
