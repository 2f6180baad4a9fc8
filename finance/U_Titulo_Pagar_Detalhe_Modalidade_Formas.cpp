/*
 * Holds, for each supported bank, the table of payment forms and the column changes each one
 * brings, and applies a chosen form to a payment record. A caller gets the bank's table from
 * FormasDoBanco, may turn a stored description into an index with ItemDaDescricao, and passes both
 * to AplicaFormaLancamento. That function clears and writes columns in a fixed order, where later
 * steps override earlier ones, and returns flags for the caller to act on. The tables are built
 * once and then only read. A separate helper turns the typed line of a bank slip into its barcode
 * digits.
 */
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Formas.h"

#include "platform/text/Strings.h"

namespace U_Titulo_Pagar_Detalhe_Modalidade {

namespace {

using platform::db::DatasetState;

const char* const kContribuinte[] = {"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"};

// Appends the two contributor columns to a list of columns to clear. Com({}) therefore clears just
// those two, and Com(kConta) clears four.
std::vector<const char*> Com(std::vector<const char*> colunas, bool contribuinte = true)
{
    if (contribuinte)
        colunas.insert(colunas.end(), std::begin(kContribuinte), std::end(kContribuinte));
    return colunas;
}

const std::vector<const char*> kConta = {"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
const std::vector<const char*> kAgenciaConta = {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                                                "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
const std::vector<const char*> kInss = {"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"};
const std::vector<std::pair<const char*, const char*>> k22 = {{"FINALIDADE_DOC", "22"}};

// Any kind but Transferencia gets code "47", so pass only Transferencia or QrCode here, never
// Nenhuma.
FormaLancamento Pix(const char* texto, FormaPix pix)
{
    FormaLancamento forma{texto, pix == FormaPix::Transferencia ? "45" : "47"};
    forma.Pix = pix;
    return forma;
}

// Works on its own copy and returns it marked as a transfer. AplicaFormaLancamento reads the mark
// to leave out the observation warning.
FormaLancamento Transferencia(FormaLancamento forma)
{
    forma.Transferencia = true;
    return forma;
}

const std::vector<FormasBanco>& Bancos()
{
    // Built on the first call and kept until the program ends, so the pointers FormasDoBanco hands
    // out stay valid. The column lists above must already be initialised by then, so don't call
    // this from another file's static initialiser.
    static const std::vector<FormasBanco> bancos = [] {
        std::vector<FormasBanco> lista;
        // Built apart from the list because its flag is set by name after the braces. The list
        // takes a copy, so the flag has to be set before the push_back.
        FormaLancamento codigoBarrasReal{"Pagamento de Contas e Tributos com Código de Barras", "11"};
        codigoBarrasReal.FinalidadePorFgts = true;
        // The order of this bank's forms carries meaning: AplicaFormaLancamento keeps the payee
        // columns for the first five and the last four. A form added or moved here can shift which
        // ones fall in the middle.
        lista.push_back({356, "dbFormaLancamentoReal", kInss,
                         {{"TIPO_PESSOA_FAVORECIDO", "F"}, {"TIPO_CONTRIBUINTE", "2"}, {"FINALIDADE_DOC", "20"}},
                         false,
                         {{"Crédito em Conta Corrente", "01", Com({}), {{"CODIGO_BANCO_FORNECEDOR", "356"}}},
                          {"Cheque Pagamento / Administrativo", "02", Com(kConta)},
                          {"DOC / TED", "03", Com({})},
                          {"Recibo (OP à Disposição)", "10", Com(kConta), {{"CODIGO_BANCO_FORNECEDOR", "356"}}},
                          codigoBarrasReal,
                          {"Tributo - DARF Normal", "16", {}, {}, k22},
                          {"Tributo - GPS (Guia da Previdência Social)", "17", {}, {}, k22},
                          {"Tributo - DARF Simples", "18", {}, {},
                           {{"FINALIDADE_DOC", "22"}, {"CODIGO_RECEITA_TRIBUTO", "6106"},
                            {"VALOR_RECEITA_BRUTA_ACUMULADA", "0"}}},
                          {"Pagamento com Autenticação", "20"},
                          {"Tributo - GARE SP ICMS", "22", {}, {}, k22},
                          {"Tributo - GARE SP DR", "23", {}, {}, k22},
                          {"Tributo - GARE SP ITCMD", "24", {}, {}, k22},
                          {"Tributo - IPVA SP", "25", {}, {}, k22},
                          {"Tributo - Licenciamento SP", "26", {}, k22},
                          {"Tributo - DPVAT SP", "27", {}, {{"FINALIDADE_DOC", "22"}, {"NUMERO_PARCELA_NOTIFICACAO", "5"}}},
                          {"Liquidação de Títulos do Próprio Banco", "30", {}, {{"FINALIDADE_DOC", "98"}}},
                          {"Pagamento de Títulos de Outros Bancos", "31", Com({}), {{"FINALIDADE_DOC", "98"}}},
                          {"TED - Outra Titularidade", "41", Com({})},
                          {"TED - Mesma Titularidade", "43", Com({})}}});
        // Shared by the three tax forms "05", "06" and "07", so a change here reaches all of them.
        const std::vector<std::pair<const char*, const char*>> darfUnb = {{"TIPO_CONTRIBUINTE", "1"},
                                                                          {"FINALIDADE_DOC", "6"}};
        lista.push_back({409, "dbFormaLancamentoUnb", kInss,
                         {{"TIPO_PESSOA_FAVORECIDO", "F"}, {"CODIGO_COMPENSACAO", "5"}},
                         false,
                         {{"Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01", Com({}), {},
                           {{"FINALIDADE_DOC", "2"}}},
                          {"Crédito em Conta Corrente do Unibanco", "02", Com({}), {{"CODIGO_BANCO_FORNECEDOR", "409"}},
                           {{"FINALIDADE_DOC", "2"}, {"CODIGO_COMPENSACAO", "5"}}},
                          {"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03", Com({"FINALIDADE_DOC"}),
                           {{"CODIGO_BANCO_FORNECEDOR", "409"}}},
                          {"Ordem Pagamento/Cheque Administrativo", "04", Com({}), {{"CODIGO_BANCO_FORNECEDOR", "409"}},
                           {{"FINALIDADE_DOC", "7"}}},
                          {"Liquidação de Títulos do Próprio Banco", "30", Com({})},
                          {"Pagamento de Títulos de Outros Bancos", "31", Com({}), {{"FINALIDADE_DOC", "9"}}},
                          {"Tributo - DARF Simples", "05", {}, darfUnb, {{"CODIGO_RECEITA_TRIBUTO", "6106"}}},
                          {"Tributo - DARF Normal", "06", {}, darfUnb},
                          {"Tributo - GPS (Guia da Previdência Social)", "07", {}, darfUnb}}});
        // The longer clearing list also empties FINALIDADE_DOC and CODIGO_COMPENSACAO whenever a
        // form is applied, even if no item is chosen, so values left by an earlier choice don't
        // stay behind.
        lista.push_back({745, "dbFormaLancamentoCtb", {"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS",
                                                       "FINALIDADE_DOC", "CODIGO_COMPENSACAO"},
                         {{"TIPO_PESSOA_FAVORECIDO", "F"}},
                         false,
                         {{"DOC COMPE", "071", {"CODIGO_FILIAL"}},
                          {"Transf. de fundos de uma conta Citibank para outra conta Citibank", "072", {"CODIGO_FILIAL"}},
                          {"Cheque administrativo", "073"},
                          {"Pagamento de título bancário (Ficha de Compensação)", "081", {"CODIGO_FILIAL"}},
                          {"TED (novo)", "083", {"CODIGO_FILIAL"}}}});
        FormaLancamento pixItau = Pix("PIX TRANSFERÊNCIA", FormaPix::Transferencia);
        FormaLancamento qrItau = Pix("PIX QR-CODE", FormaPix::QrCode);
        // Goes through pointers so that the two locals themselves change before they are copied
        // into the list. Being in Sempre, "20" is written on edits too, while the bank's insertion
        // defaults are not.
        for (auto* forma : {&pixItau, &qrItau})
            forma->Sempre = {{"FINALIDADE_DOC", "20"}};
        lista.push_back({341, "dbFormaLancamentoItau", {},
                         {{"TIPO_PESSOA_FAVORECIDO", "F"}, {"TIPO_CONTRIBUINTE", "2"}, {"FINALIDADE_DOC", "20"}},
                         true,
                         {{"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01"},
                          {"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02", kAgenciaConta},
                          {"DOC \"C\"", "03"},
                          {"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05"},
                          {"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06"},
                          {"DOC \"D\"", "07"},
                          {"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10", kAgenciaConta},
                          {"PAGAMENTO DE CONCESSIONÁRIAS", "13"},
                          {"DARF NORMAL", "16"},
                          {"GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17"},
                          {"DARF SIMPLES", "18"},
                          {"IPTU", "19"},
                          {"GARE - SP ICMS", "22"},
                          {"IPVA", "25"},
                          {"DPVAT", "27"},
                          {"GR-PR - COM CÓDIGO DE BARRAS", "28"},
                          {"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30"},
                          {"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31"},
                          {"TED - OUTRO TITULAR", "41"},
                          {"TED - MESMO TITULAR", "43"},
                          {"CARTÃO SALÁRIO", "60"},
                          pixItau,
                          qrItau}});
        // This form must stay first in the list: AplicaFormaLancamento skips the supplier's bank
        // for item 0 of bank 33, and SomenteBancoProprio then holds the record to bank 33.
        FormaLancamento creditoSantander =
            Transferencia({"Crédito em Conta Corrente", "01", {}, {{"CODIGO_COMPENSACAO", "000"}}});
        creditoSantander.SomenteBancoProprio = true;
        lista.push_back({33, "dbFormaLancamentoSantander", kInss, {{"FINALIDADE_DOC", "20"}}, true,
                         {creditoSantander,
                          Transferencia({"Transferências para outros bancos (DOC, TED CIP e TED STR)", "03", {},
                                         {{"CODIGO_COMPENSACAO", "700"}}}),
                          Transferencia({"Crédito em Conta Poupança", "05"}),
                          Transferencia({"Ordem de Pagamento/Recibo", "10", kAgenciaConta}),
                          {"Pagamento de Contas e Tributos com Código de Barras", "11"},
                          {"Tributo - DARF Normal", "16"},
                          {"Tributo - GPS (Guia da Previdência Social)", "17"},
                          {"Tributo - DARF Simples", "18"},
                          Transferencia({"Caixa \"Autenticação\"", "20"}),
                          {"Tributo - GARE SP ICMS", "22"},
                          {"Tributo - GARE SP DR", "23"},
                          {"Tributo - GARE SP ITCMD", "24"},
                          {"Tributo - IPVA SP, RS e MG", "25"},
                          {"Tributo - LICENCIAMENTO SP, RS e MG", "26"},
                          {"Tributo - DPVAT SP, RS e MG", "27"},
                          {"Liquidação de Títulos do Próprio Banco", "30"},
                          {"Liquidação de Títulos outros Bancos", "31"},
                          {"Ordem de Crédito por Teleprocessamento - OCT", "35"}}});
        // The sorted list of the CNAB 240 layout: items end with a tab, three with a blank before it.
        lista.push_back({237, "DBCBFormaLancamentoBradesco", {},
                         {{"TIPO_PESSOA_FAVORECIDO", "F"}, {"TIPO_CONTRIBUINTE", "2"}, {"FINALIDADE_DOC", "01"}},
                         true,
                         {{"Cadastro de favorecidos \t", "99"},
                          {"Cartão Salário\t", "04"},
                          {"Cheque Pagamento / Administrativo\t", "02", kAgenciaConta},
                          {"Crédito em Conta Corrente\t", "01"},
                          {"Crédito em Conta Poupança\t", "05"},
                          {"Débito em Conta Corrente\t", "50"},
                          {"Depósito Judicial em Conta Corrente\t", "71"},
                          {"Depósito Judicial em Poupança\t", "72"},
                          {"DOC/TED\t", "03"},
                          {"Extrato de Conta Corrente\t", "40"},
                          {"Extrato de Conta Investimento\t", "73"},
                          {"Extrato para Gestão de Caixa\t", "70"},
                          {"Liquidação de Títulos do Próprio Banco", "30"},
                          {"OP à Disposição\t", "10"},
                          {"Pagamento com Autenticação\t", "20"},
                          {"Pagamento de Contas e Tributos com Código de Barras\t", "11"},
                          {"Pagamento de Títulos de Outros Bancos", "31"},
                          Pix("Pix QR-CODE", FormaPix::QrCode),
                          Pix("Pix Transferência", FormaPix::Transferencia),
                          {"TED - Mesma Titularidade \t", "43"},
                          {"TED - Outra Titularidade \t", "41"},
                          {"TED para Transferência de Conta Investimento\t", "44"},
                          {"Tributo - DARF Normal\t", "16"},
                          {"Tributo - DARF Simples\t", "18"},
                          {"Tributo - DARJ\t", "21"},
                          {"Tributo - DPVAT\t", "27"},
                          {"Tributo - GARE-SP DR\t", "23"},
                          {"Tributo - GARE-SP ICMS\t", "22"},
                          {"Tributo - GARE-SP ITCMD\t", "24"},
                          {"Tributo - GPS (Guia da Previdência Social)\t", "17"},
                          {"Tributo - IPTU - Prefeituras\t", "19"},
                          {"Tributo - IPVA\t", "25"},
                          {"Tributo - Licenciamento\t", "26"}}});
        return lista;
    }();
    return bancos;
}

// Writes the pairs in list order as text, so a later pair for the same column would win.
void Escreve(platform::db::Dataset& registro, const std::vector<std::pair<const char*, const char*>>& valores)
{
    for (const auto& [coluna, valor] : valores)
        registro.FieldByName(coluna).SetAsString(valor);
}

void Limpa(platform::db::Dataset& registro, const std::vector<const char*>& colunas)
{
    for (const char* coluna : colunas)
        registro.FieldByName(coluna).Clear();
}

// Runs after the form's own writes, because it empties the bank, agency and account columns
// whatever was put there before. The columns of the other Pix kind are emptied too, so switching
// kinds leaves no leftovers.
void AplicaPix(platform::db::Dataset& r, FormaPix pix, const ContextoForma& contexto)
{
    if (pix == FormaPix::Transferencia) {
        // The key and its type are checked one by one, and what the record already holds is kept.
        // With a key present and the type empty, only TIPO_CHAVE comes from the supplier. The
        // lookup is called at most once, and not at all when both are filled; ChavePixFornecedor
        // must be set whenever either is missing.
        const bool semChave = r.FieldByName("CHAVE_PIX").AsString().empty();
        const bool semTipo = r.FieldByName("TIPO_CHAVE").AsString().empty();
        if (semChave || semTipo) {
            const auto [chave, tipo] = contexto.ChavePixFornecedor();
            if (semChave)
                r.FieldByName("CHAVE_PIX").SetAsString(chave);
            if (semTipo)
                r.FieldByName("TIPO_CHAVE").SetAsString(tipo);
        }
    }
    Limpa(r, {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO"});
    Limpa(r, kAgenciaConta);
    if (pix == FormaPix::Transferencia)
        Limpa(r, {"PIX_QRCODE"});
    else
        Limpa(r, {"TIPO_CHAVE", "CHAVE_PIX"});
}

}

// Returns null for a bank without a table, and for 237 unless the layout is exactly "CNAB 240".
// The caller doesn't own the result and must test it for null before using it.
const FormasBanco* FormasDoBanco(double Banco, const std::string& leiaute_pagfor)
{
    if (Banco == 237 && leiaute_pagfor != "CNAB 240")
        return nullptr;
    for (const auto& banco : Bancos())
        if (banco.Banco == Banco)
            return &banco;
    return nullptr;
}

// The comparison is exact, including case, blanks and trailing tabs. In the 237 list the forms
// "30", "31", "45" and "47" have no tab while the others do, so trimmed text would miss most of
// them. The result is -1 when nothing matches, which AplicaFormaLancamento takes as no choice.
int ItemDaDescricao(const FormasBanco& Banco, const std::string& Descricao)
{
    for (size_t i = 0; i < Banco.Formas.size(); ++i)
        if (Descricao == Banco.Formas[i].Texto)
            return static_cast<int>(i);
    return -1;
}

// Changes the record's fields in place but neither starts an edit nor posts it. The order matters:
// the bank's clearing list, the supplier's bank, the insertion defaults, the chosen form, then the
// clean-up that depends on the result. An Item outside the list still runs every step except those
// of the chosen form.
ResultadoForma AplicaFormaLancamento(platform::db::Dataset& Registro, const FormasBanco& Banco, int Item,
                                     const ContextoForma& Contexto)
{
    ResultadoForma resultado;
    const bool inclusao = Registro.State() == DatasetState::Insert;
    // The lower bound is tested first, so -1 never reaches the conversion to size_t.
    const bool escolhido = Item >= 0 && Item < static_cast<int>(Banco.Formas.size());
    Limpa(Registro, Banco.LimpaAntes);
    // Any choice but the first, none included, takes the supplier's bank.
    if (Banco.Banco == 33 && Item != 0 && Contexto.BancoDoFornecedor) {
        // A supplier without a bank leaves both columns as they are. NomeBanco is called only when
        // there is a bank, and must be set in that case.
        if (const auto banco = Contexto.BancoDoFornecedor()) {
            Registro.FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(*banco);
            Registro.FieldByName("BANCO_CREDITO").SetAsString(Contexto.NomeBanco(*banco));
        }
    }
    // Defaults go in before the form's own rules so that the form can override them. On a new
    // record for bank 356, form "03" first gets TIPO_CONTRIBUINTE "2" and then has it cleared;
    // form "30" turns FINALIDADE_DOC from "20" into "98". Edited records skip the defaults and
    // keep their values.
    if (inclusao)
        Escreve(Registro, Banco.PadraoInclusao);
    if (escolhido) {
        const FormaLancamento& forma = Banco.Formas[static_cast<size_t>(Item)];
        Registro.FieldByName("MODALIDADE_PAGAMENTO").SetAsString(forma.Codigo);
        Registro.FieldByName("DESCRICAO_MODALIDADE").SetAsString(forma.Texto);
        // Clearing comes before writing, so a column named in both lists would end up with the
        // written value. Sempre applies to edits and insertions alike, NaInclusao only to
        // insertions.
        Limpa(Registro, forma.Limpa);
        Escreve(Registro, forma.Sempre);
        if (inclusao)
            Escreve(Registro, forma.NaInclusao);
        // Replaces the bank's default on insertion: PAGAMENTO_FGTS equal to 0 gives "98", any
        // other value gives "22".
        if (forma.FinalidadePorFgts && inclusao)
            Registro.FieldByName("FINALIDADE_DOC")
                .SetAsString(Registro.FieldByName("PAGAMENTO_FGTS").AsFloat() == 0 ? "98" : "22");
        // Checked after the form's writes, so it sees the final bank. With 341 in the record, bank
        // 33's first form raises the flag and sets the column to 33; with 33 already there,
        // nothing happens.
        if (forma.SomenteBancoProprio && Registro.FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat() != Banco.Banco) {
            resultado.AvisoBancoProprio = true;
            Registro.FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(Banco.Banco);
        }
        if (forma.Pix != FormaPix::Nenhuma) {
            AplicaPix(Registro, forma.Pix, Contexto);
            resultado.PaginaPix = true;
        }
        // Raised only for bank 33, for a form not marked as a transfer, when the observation has
        // more than blanks. With a note filled in, "11" raises it and "01" does not.
        resultado.AvisoObservacao = Banco.Banco == 33 && !forma.Transferencia
            && !platform::text::Trim(Contexto.ObservacaoPagfor).empty();
    }
    // Reads the code back from the record rather than from the item, so with no choice made the
    // modality stored earlier decides whether the INSS columns survive.
    if (Banco.LimpaInssForaDe16 && Registro.FieldByName("MODALIDADE_PAGAMENTO").AsString() != "16")
        Limpa(Registro, kInss);
    // With 19 forms, items 0 to 4 and 15 to 18 keep the payee's name and person type. Items 5 to
    // 14, codes "16" to "27", lose them, as does a call with no choice. This comes last, so it
    // also removes the "F" written by the insertion defaults.
    const int total = static_cast<int>(Banco.Formas.size());
    if (Banco.Banco == 356 && !(escolhido && (Item < 5 || Item >= total - 4)))
        Limpa(Registro, {"RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO"});
    resultado.OcultaCreditoItau = Banco.Banco == 341;
    return resultado;
}

// Reorders the 47 digits of a typed slip line into the 44 of the barcode. Expects bare digits,
// without dots or blanks, because it cuts by position.
std::string LinhaDigitavelParaCodigoBarras(const std::string& Linha)
{
    // Shorter text, such as a 44-digit barcode already read by a scanner, comes back unchanged.
    if (Linha.size() < 47)
        return Linha;
    // Positions count from 0. The bank and currency (0-3) stay in front, followed by the general
    // check digit (32) and the 14 digits of due factor and amount (33-46). The free field comes
    // last, joined from 4-8, 10-19 and 21-30: 4 + 1 + 14 + 5 + 10 + 10 = 44. Positions 9, 20 and
    // 31 are left out because they are check digits of the typed fields and have no place in the
    // barcode.
    return Linha.substr(0, 3) + Linha.substr(3, 1) + Linha.substr(32, 1) + Linha.substr(33, 14) + Linha.substr(4, 5)
        + Linha.substr(10, 10) + Linha.substr(21, 10);
}

}
