/*
 * Prints bank slips through one routine, Imprime, driven by a constant table per bank that says
 * where each text goes and how it is made from the current row. Imprime walks the caller's
 * dataset, checks each number against those already stored, has Compoe place the texts and
 * remembers the pairs of title and number. Only when all pages are composed and Setup is accepted
 * does Numera write the numbers, in a transaction that also spans the closing of the job. The
 * exported functions at the end lead to Imprime, one for each table.
 */
#include "printouts/U_BoletoMatricial.h"

#include "core/U_DataModule_Library.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Format.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "printouts/KitImpressao.h"

#include <cstdio>
#include <functional>
#include <vector>

namespace U_BoletoMatricial {

using namespace platform::print;
using platform::db::Dataset;
using platform::db::engine::DecimalProduct;
using platform::db::Query;

// The mask always yields digits, so a zero amount is still printed: Compoe skips only empty texts.
std::string Numero2(double Valor) { return platform::text::FormatFloat("#,##0.00", Valor); }
std::string Moeda(double Valor)
{
    return platform::text::BrazilianFormatSettings().CurrencyString + " " + platform::text::FormatFloat("#,##0.00", Valor);
}
// Shows the bank number on the slips, while the check and the update turn the same number into
// text with FloatToStr.
std::string Numero0(double Valor) { return platform::text::FormatFloat("#,##0", Valor); }

namespace {

// One slip being composed: the title's row, its bank number and its invoice reference.
struct Boleto {
    // A reference, not a copy of the row: fields are read while an item is composed, so the slip
    // must be composed before the dataset moves on.
    const Dataset& D;
    double numero;
    std::string referencia;
    std::string Texto(const char* Campo) const { return D.FieldByName(Campo).AsString(); }
    double Valor(const char* Campo) const { return D.FieldByName(Campo).AsFloat(); }
};

// A text of the slip; `direita` puts its last character in that column instead.
struct Item {
    int linha, coluna;
    // Run once per slip; an empty result leaves the place blank.
    std::function<std::string(const Boleto&)> conteudo;
    StyleSet estilo = {};
    bool direita = false;
};

// One bank's form as data. The tables fill it by position, so a member added or moved here must be
// matched in them.
struct Banco {
    // The page the routine sets; 0 lines leave the caller's page as it is.
    int linhas;
    // Applied only when muda_lpp is true and linhas is not 0.
    LinesPerInch lpp;
    bool muda_lpp;
    bool referencia;
    std::vector<Item> itens;
};

using F = std::function<std::string(const Boleto&)>;
// Keeps the bare pointer, not a copy of the name, so the argument must outlive the table, as a
// string literal does. Fixo does the same.
F Campo(const char* Nome) { return [Nome](const Boleto& B) { return B.Texto(Nome); }; }
F Fixo(const char* Texto) { return [Texto](const Boleto&) { return std::string(Texto); }; }
// Separators go by position, not content: with " - ", the values "A" and "" give "A - ".
F Junta(std::initializer_list<const char*> Campos, const char* Separador)
{
    // Copied because the array behind an initializer_list is gone by the time the lambda runs.
    std::vector<const char*> campos(Campos);
    return [campos, Separador](const Boleto& B) {
        std::string t;
        for (std::size_t i = 0; i < campos.size(); ++i) t += (i ? Separador : "") + B.Texto(campos[i]);
        return t;
    };
}
// Needs a table whose referencia is true, since Imprime otherwise passes an empty reference.
F Referencia(int Inicio, int Tamanho)
{
    return [Inicio, Tamanho](const Boleto& B) { return KitImpressao::Copy(B.referencia, Inicio, Tamanho); };
}
const StyleSet kVencimento{negrito, comp12};

const Banco kQuessa{0, Seis, false, false, {
    {2, 2, Campo("CIDADE")},
    {2, 62, Campo("DATA_VENCIMENTO")},
    {6, 2, Campo("DATA_EMISSAO")},
    {6, 14, Campo("NUMERO_TITULO")},
    {6, 30, Fixo("DUPL.")},
    {6, 39, Fixo("N")},
    {7, 71, [](const Boleto& B) { return Numero2(B.Valor("VALOR")); }, {}, true},
    {9, 36, [](const Boleto& B) { return Moeda(DecimalProduct(B.Valor("MORA"), B.Valor("VALOR"))); }},
    {11, 2, Fixo("PROTESTAR APOS 03 DIAS DO VENCIMENTO")},
    {12, 2, Fixo("NAO EFETUAR DEPOSITOS")},
    {16, 9, Campo("NOME_CGC_CLIENTE")},
    {17, 9, Junta({"ENDERECO", "BAIRRO"}, " - ")},
    {18, 9, Junta({"CEP", "CIDADE"}, " - ")}}};

// This table and kQuessa read NOME_CGC_CLIENTE, the others RAZAO_SOCIAL and CNPJ_CLIENTE, so the
// caller's dataset must carry the fields of the bank being printed.
const Banco kBancoDoBrasil{24, Seis, false, false, {
    {2, 67, Campo("DATA_VENCIMENTO"), kVencimento},
    {5, 2, Campo("DATA_EMISSAO")},
    {5, 14, Campo("NUMERO_TITULO")},
    {5, 38, Fixo("DM")},
    {5, 47, Fixo("N")},
    {5, 51, Campo("DATA_EMISSAO")},
    {6, 80, [](const Boleto& B) { return Numero2(B.Valor("VALOR")); }, {}, true},
    {8, 2, [](const Boleto& B) { return Numero0(B.numero); }},
    {9, 2, [](const Boleto& B) { return "Permanencia por dia: " + Moeda(B.Valor("MORA_DIARIA")); }},
    {10, 2, Fixo("Apos o vencimento pagar somente no Banco do Brasil.")},
    {11, 2, [](const Boleto& B) { return "CNPJ cedente : " + B.Texto("CNPJ"); }},
    {12, 2, Fixo("PROTESTAR 05 DIAS APÓS O VENCIMENTO")},
    {15, 6, Campo("NOME_CGC_CLIENTE")},
    {16, 6, Junta({"ENDERECO", "BAIRRO"}, " - ")},
    {17, 6, Junta({"CEP", "CIDADE"}, " - ")},
    {17, 80, Campo("CODIGO_CLIENTE_REPRESENTANTE"), {}, true}}};

const Banco kBradesco{24, Seis, false, false, {
    {1, 68, Campo("DATA_VENCIMENTO"), kVencimento},
    {2, 1, Campo("CIDADE")},
    {5, 1, Campo("DATA_EMISSAO")},
    {5, 13, Campo("NUMERO_TITULO")},
    {5, 43, Campo("DATA_EMISSAO")},
    {6, 77, [](const Boleto& B) { return Numero2(B.Valor("VALOR")); }, {}, true},
    {8, 1, [](const Boleto& B) { return Moeda(B.Valor("VALOR_DESCONTO")); }},
    {8, 23, Campo("DATA_DESCONTO")},
    {8, 35, [](const Boleto& B) { return Moeda(B.Valor("MORA_DIARIA")); }},
    {10, 1, [](const Boleto& B) { return Numero0(B.numero); }},
    {11, 1, [](const Boleto& B) { return "CNPJ cedente: " + B.Texto("CNPJ"); }},
    {12, 1, Fixo("PROTESTAR 05 DIAS APÓS O VENCIMENTO")},
    {13, 1, [](const Boleto& B) {
         return B.Valor("VALOR_MINIMO_BOLETO") > B.Valor("VALOR")
                    ? "Taxa Adicional: " + platform::text::FormatFloat("###,##0.00", B.Valor("TAXA_ADICIONAL"))
                    : std::string();
     }},
    {14, 1, Campo("OBSERVACAO_ESPECIE")},
    {15, 5, Junta({"RAZAO_SOCIAL", "CNPJ_CLIENTE"}, " - ")},
    {16, 5, Junta({"ENDERECO", "BAIRRO"}, " - ")},
    {17, 5, Junta({"CEP", "CIDADE", "UF"}, " - ")},
    {17, 77, Junta({"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE"}, "/"), {}, true}}};

// The one table that changes the line pitch. Like kReal, it makes Imprime look up the invoice
// reference of each title.
const Banco kCredinosp{32, Oito, true, true, {
    {3, 62, Campo("DATA_VENCIMENTO"), kVencimento},
    {7, 1, Campo("DATA_EMISSAO")},
    {7, 13, Campo("NUMERO_TITULO")},
    {7, 44, Campo("DATA_EMISSAO"), comp17},
    {9, 69, [](const Boleto& B) { return Numero2(B.Valor("VALOR")); }, {}, true},
    {12, 1, Fixo("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA"), comp12},
    {13, 1, Fixo("DE 5% AO MES"), comp12},
    {15, 1, Referencia(1, 55), comp20},
    {16, 1, Referencia(56, 111), comp20},
    {21, 3, Junta({"RAZAO_SOCIAL", "CNPJ_CLIENTE"}, " - "), comp20},
    {22, 3, Junta({"ENDERECO", "BAIRRO"}, " - "), comp20},
    {23, 3, Junta({"CEP", "CIDADE", "UF"}, " - "), comp20}}};

const Banco kReal{24, Seis, false, true, {
    {2, 1, Campo("CIDADE")},
    {2, 68, Campo("DATA_VENCIMENTO"), kVencimento},
    {6, 1, Campo("DATA_EMISSAO")},
    {6, 13, Campo("NUMERO_TITULO")},
    {6, 47, Campo("DATA_EMISSAO")},
    {7, 77, [](const Boleto& B) { return Numero2(B.Valor("VALOR")); }, {}, true},
    {9, 1, Fixo("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA DE 5%")},
    {10, 1, Fixo("AO MES")},
    {12, 1, Referencia(1, 55), comp20},
    {13, 1, Referencia(56, 111), comp20},
    {15, 5, Junta({"RAZAO_SOCIAL", "CNPJ_CLIENTE"}, " - "), comp20},
    {16, 5, Junta({"ENDERECO", "BAIRRO"}, " - "), comp20},
    {17, 5, Junta({"CEP", "CIDADE", "UF"}, " - "), comp20}}};

// "Nota Fiscal: " and the title's observations joined by "/", when the installation is a
// cooperative's; empty otherwise or without observations.
std::string ReferenciaNota(double Titulo)
{
    const platform::text::Variant cooperativa = U_TALVO::LeConfiguracao("CODIGO_COOPERATIVA");
    // A null setting, or one of 0 or less, skips the query altogether.
    if (cooperativa.IsNull() || cooperativa.AsFloat() <= 0)
        return {};
    Query q("Q_ReferenciaNota", "data_base");
    q.SQL().AddStrings({"select Observacao2 from TALVO_FIN.TITULO_RECEBER_OBSERVACAO",
                        " where sequencial_titulo_receber = :sequencial_titulo_receber"});
    q.ParamByName("sequencial_titulo_receber").SetAsFloat(Titulo);
    q.Open();
    std::string texto;
    // An empty texto marks the first row: "123" and "456" give "Nota Fiscal: 123/456". Without an
    // ORDER BY, the pieces follow the order in which the database returns them.
    for (q.First(); !q.Eof(); q.Next())
        texto += (texto.empty() ? "Nota Fiscal: " : "/") + q.FieldByName("Observacao2").AsString();
    return texto;
}

void Compoe(TRDprint& P, const Banco& Bc, const Boleto& B)
{
    for (const Item& i : Bc.itens) {
        const std::string texto = i.conteudo(B);
        if (texto.empty())
            continue;
        // For a right-aligned item the column is that of the last character: "1.234,50" has 8
        // characters, so column 71 gives a start of 71 + 1 - 8 = 64. Characters are counted, not
        // bytes, because accented letters take more than one byte in UTF-8.
        const int coluna = i.direita ? i.coluna + 1 - platform::text::Utf8Length(texto) : i.coluna;
        if (i.estilo.Empty())
            P.Imp(i.linha, coluna, texto);
        else
            P.ImpF(i.linha, coluna, texto, i.estilo);
    }
}

// A number the run would give that another title of the same bank already holds.
void RecusaNumeroUsado(Query& Usado, const Dataset& D, double Numero)
{
    Usado.Close();
    // The same conversion as in Numera, so the comparison uses the very text that would be stored.
    Usado.ParamByName("numero").SetAsString(platform::text::FloatToStr(Numero));
    Usado.ParamByName("banco").SetValue(D.FieldByName("CODIGO_BANCO").AsVariant());
    // Leaves the title itself out, so it can be printed again under the number it already holds.
    Usado.ParamByName("titulo").SetAsFloat(D.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
    Usado.Open();
    if (Usado.IsEmpty())
        return;
    char texto[160];
    std::snprintf(texto, sizeof texto, kNumeroUsado, platform::text::FloatToStr(Numero).c_str());
    platform::ui::MessageDlg(texto, platform::ui::MsgDlgType::Error, platform::ui::mbOK);
    // Imprime gets no result to test, so it relies on this call not returning.
    platform::db::Abort();
}

struct Numeracao {
    double titulo, numero;
};

// Must run inside the caller's transaction: titles are updated one by one, and only the caller's
// rollback undoes a failure midway. An empty list writes nothing.
void Numera(const std::vector<Numeracao>& Titulos)
{
    Query marca("Q_NumeraBoleto", "data_base");
    marca.SQL().AddStrings({"update TALVO_FIN.TITULO_RECEBER",
                            "set NUMERO_TITULO_BANCO = :numero_titulo_banco, SITUACAO = 'I'",
                            "where SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"});
    for (const Numeracao& t : Titulos) {
        marca.ParamByName("numero_titulo_banco").SetAsString(platform::text::FloatToStr(t.numero));
        marca.ParamByName("sequencial_titulo_receber").SetAsFloat(t.titulo);
        marca.ExecSQL();
    }
}

// Both variables must already point to live objects. With a first number of 1000, three titles get
// 1000, 1001 and 1002, on three pages parted by two page breaks.
void Imprime(Dataset** VariavelDataset, TRDprint** VariavelImpressora, const Banco& Bc)
{
    Dataset& D = **VariavelDataset;
    TRDprint& P = **VariavelImpressora;
    if (!D.Active())
        D.Open();
    // Read before First, so it comes from the row the dataset stands on at the call. An empty
    // dataset gives 0 and the loop does not run.
    double numero = D.IsEmpty() ? 0 : D.FieldByName("numero_primeiro_boleto").AsFloat();
    D.First();
    if (Bc.linhas) {
        P.FonteTamanhoPadrao = S12cpp;
        P.TamanhoQteColunas = 82;
        P.TamanhoQteLinhas = Bc.linhas;
        if (Bc.muda_lpp)
            P.TamanhoQteLPP = Bc.lpp;
    }
    Query usado("Q_NumeroBoletoUsado", "data_base");
    usado.SQL().AddStrings({"select 1 from TALVO_FIN.TITULO_RECEBER",
                            " where NUMERO_TITULO_BANCO = :numero and CODIGO_BANCO = :banco",
                            "   and SEQUENCIAL_TITULO_RECEBER <> :titulo"});
    // Created before the job is opened, so it also covers exits by exception from the loop, such
    // as a refused number.
    const JobGuard guarda(P);
    P.Abrir();
    std::vector<Numeracao> titulos;
    for (; !D.Eof(); numero += 1) {
        RecusaNumeroUsado(usado, D, numero);
        const double titulo = D.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
        Compoe(P, Bc, Boleto{D, numero, Bc.referencia ? ReferenciaNota(titulo) : std::string()});
        titulos.push_back({titulo, numero});
        // Moving on before deciding on the page break keeps a blank page from following the last
        // title.
        D.Next();
        if (!D.Eof())
            P.Novapagina();
    }
    if (!P.Setup())
        return;  // declined: the guard drops the job, nothing was written
    platform::db::Database& banco = DataModule_Library->Database1;
    // Started only after Setup has returned, so no transaction is held open while it waits for an
    // answer.
    banco.StartTransaction();
    try {
        // Numbers are written before the job is closed and committed after it: if either step
        // throws, the rollback undoes the marks and the error goes on to the caller.
        Numera(titulos);
        P.Fechar();
        banco.Commit();
    } catch (...) {
        banco.Rollback();
        throw;
    }
}

}

void ImprimeBoletoQuessa(Dataset** D, TRDprint** P) { Imprime(D, P, kQuessa); }
void ImprimeBoletosNotaSaidaBancoDoBrasil(Dataset** D, TRDprint** P) { Imprime(D, P, kBancoDoBrasil); }
void ImprimeBoletosNotaSaidaBradesco(Dataset** D, TRDprint** P) { Imprime(D, P, kBradesco); }
void ImprimeBoletosNotaSaidaCredinosp(Dataset** D, TRDprint** P) { Imprime(D, P, kCredinosp); }
void ImprimeBoletosNotaSaidaReal(Dataset** D, TRDprint** P) { Imprime(D, P, kReal); }

}

// The macro supplies the two variables, which the body passes on untouched.
EXPORTACAO_IMPRESSAO(DatasetImpressora, ex_impressao_boleto_quessa)
{
    U_BoletoMatricial::ImprimeBoletoQuessa(VariavelDataset, VariavelImpressora);
}

EXPORTACAO_IMPRESSAO(DatasetImpressora, ex_imprime_boletos_nota_saida_banco_do_brasil)
{
    U_BoletoMatricial::ImprimeBoletosNotaSaidaBancoDoBrasil(VariavelDataset, VariavelImpressora);
}

EXPORTACAO_IMPRESSAO(DatasetImpressora, ex_imprime_boletos_nota_saida_bradesco)
{
    U_BoletoMatricial::ImprimeBoletosNotaSaidaBradesco(VariavelDataset, VariavelImpressora);
}

EXPORTACAO_IMPRESSAO(DatasetImpressora, ex_imprime_boletos_nota_saida_credinosp)
{
    U_BoletoMatricial::ImprimeBoletosNotaSaidaCredinosp(VariavelDataset, VariavelImpressora);
}

EXPORTACAO_IMPRESSAO(DatasetImpressora, ex_imprime_boletos_nota_saida_real)
{
    U_BoletoMatricial::ImprimeBoletosNotaSaidaReal(VariavelDataset, VariavelImpressora);
}
