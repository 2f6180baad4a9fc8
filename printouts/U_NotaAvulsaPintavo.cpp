/*
 * Builds a loose invoice as plain text with printer escape codes and copies it to the port, using
 * the TRDprint component only for its port name. ImprimeNotaAvulsaPintavo opens the selected
 * notes, takes the first, settles its number, lets Arquivo lay out the text, converts it to
 * Windows-1252, sends it and marks the note last. Inside Arquivo all methods append to one text
 * and share the line, page and carry-over counters, so they work only in the order that Escreve
 * calls them.
 */
#include "printouts/U_NotaAvulsaPintavo.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/os/TextFile.h"
#include "platform/print/Port.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace U_NotaAvulsaPintavo {

using platform::db::Query;
using platform::text::FormatFloat;
using U_ImpressaoNotaAvulsa::Componente;
using U_ImpressaoNotaAvulsa::TRDprint;

namespace {

// Kept apart from the codes that follow it: in a single literal, the hex escape would swallow a
// following 0 or 2 as further digits.
const std::string kEsc(1, '\x1b');

std::string Brancos(int n) { return U_TALVO::EspacosEmBranco(n); }
std::string Direita(const std::string& Texto, int Largura) { return KitImpressao::AlinhaValorDireita(Texto, Largura); }
// The text followed by blanks and cut to the width.
std::string AlinhaValorEsquerda(const std::string& Texto, int Largura) { return KitImpressao::RetSpace(Texto, Largura); }

// The note numbers come from TALVO.CLAUSULA_IN under CHAVE 0, so they must be there before the
// call. Carrier and customer type are outer joins: a note without either is still listed, one
// without a customer is not.
const char* const kSqlNotas =
    "SELECT NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.VALOR_TOTAL, NOTA_SAIDA.DATA_EMISSAO, "
    "NOTA_SAIDA.OBSERVACOES_CORPO OBSERVACAO_NOTA, "
    "TALVO_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO, "
    "CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.ENDERECO ||' '|| CLIENTE.NUMERO ENDERECO_CLIENTE, "
    "CLIENTE.BAIRRO BAIRRO_CLIENTE, CLIENTE.CIDADE CIDADE_CLIENTE, CLIENTE.UF  UF_CLIENTE, CLIENTE.CEP  CEP_CLIENTE, "
    "CLIENTE.CGC    CGC_CLIENTE, CLIENTE.INSCRICAO_ESTADUAL  INSCRICAO_ESTADUAL_CLIENTE, CLIENTE.TIPO_PESSOA, "
    "TRANSPORTADORA.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA, TIPO_CLIENTE.DESCRICAO RAMO_ATIVIDADE "
    "FROM TALVO_MAT.NOTA_SAIDA, TALVO_FIN.CLIENTE, TALVO_VEN.TRANSPORTADORA, TALVO_FIN.TIPO_CLIENTE "
    "WHERE CLIENTE.CODIGO_CLIENTE =  NOTA_SAIDA.CODIGO_CLIENTE "
    "AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA "
    "AND CLIENTE.SEQUENCIAL_TIPO_CLIENTE = TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+) "
    "AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0) "
    "AND NOTA_SAIDA.ORIGEM = 'M'";

// Items, discounts and instalments of the note, as the form lists them.
const char* const kSqlItens =
    "SELECT 'I' TIPO, I.DESCRICAO, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL "
    "FROM TALVO_MAT.ITEM_NOTA_SERVICO I WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA"
    " UNION ALL "
    "SELECT 'D' TIPO, DECODE(D.TIPO, 'PR', 'DESCONTO PROMOCIONAL', 'ES', '(#) DESCONTO ESPECIAL', 'CO', "
    "'DESCONTO CONCEDIDO', 'TR', 'DESCONTO PROMOCIONAL **' ,'' ) DESCRICAO, 0 QUANTIDADE, "
    "D.PERCENTUAL VALOR_UNITARIO, D.VALOR      VALOR_TOTAL "
    "FROM TALVO_MAT.NOTA_SAIDA_DESCONTO D WHERE D.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA"
    " UNION ALL "
    "SELECT 'T' TIPO, (CASE WHEN (T.DATA_VENCIMENTO IS NULL) THEN 'C/APRES' ELSE TO_CHAR(T.DATA_VENCIMENTO, "
    "'DD/MM/YYYY') END) DESCRICAO, 0 QUANTIDADE, NVL(T.VALOR,0) VALOR_UNITARIO, 0 VALOR_TOTAL "
    "FROM TALVO_MAT.NOTA_SAIDA N, TALVO_FIN.TITULO_RECEBER T WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA "
    "AND N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA GROUP BY T.DATA_VENCIMENTO, T.VALOR ";

// Lays out one note. It keeps a reference to the query, which must stay open on that note until
// Escreve has returned; the counters are not reset, so an object serves for one call.
class Arquivo {
public:
    Arquivo(const Query& N, double Numero) : N_(N), numero_(Numero) {}

    std::string Escreve()
    {
        Cabecalho(false);
        Query itens("Q_ItensPintavo", "Data_Base");
        itens.SQL().SetText(kSqlItens);
        itens.ParamByName("SEQ_NOTA").SetAsFloat(N_.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat());
        itens.Open();
        // Rounds up: with 12 lines a page, 30 records give 30 / 12 = 2 and one more for the
        // remainder, 3. Linha uses up this count as it starts new pages.
        const int n = itens.RecordCount();
        paginas_ = n / kLinhasPagina + (n % kLinhasPagina != 0 ? 1 : 0);
        for (itens.First(); !itens.Eof(); itens.Next()) Linha(itens);
        // Fills the area so that the foot starts at a fixed place: three item lines bring corpo_
        // from 21 to 24, and 11 blank lines follow.
        for (; corpo_ <= 34; ++corpo_) Escreve("");
        Rodape();
        // From the usual 35 this goes to 41 and writes three blank lines, for 41, 42 and 43.
        for (corpo_ += 6; corpo_ <= 43; ++corpo_) Escreve("");
        return texto_;
    }

private:
    std::string Campo(const char* Nome) const { return N_.FieldByName(Nome).AsString(); }
    void Escreve(const std::string& Linha) { texto_ += Linha + "\r\n"; }
    void PulaLinhas(int n)
    {
        for (int i = 0; i < n; ++i) Escreve("");
    }

    void Cabecalho(bool Continuacao)
    {
        // The codes go through Escreve and so end in CR LF like any line; dropping one moves
        // everything below it up a row. In ESC/P, G and H switch double-strike on and off around
        // the number.
        Escreve(kEsc + "0");
        Escreve(kEsc + "2");
        Escreve(kEsc + "G");
        Escreve(kEsc + "\x12" + Brancos(69) + Direita(FormatFloat("#######0", numero_), 8));
        Escreve(kEsc + "H");
        Escreve("");
        Escreve(Brancos(60) + AlinhaValorEsquerda(Campo("CODIGO_NATUREZA_OPERACAO"), 7));
        Escreve(Brancos(60) + Campo("DATA_EMISSAO"));
        PulaLinhas(2);
        Escreve(Brancos(8) + AlinhaValorEsquerda(Campo("RAZAO_SOCIAL_CLIENTE"), 44) + Brancos(Continuacao ? 13 : 4) +
                Campo("CEP_CLIENTE"));
        Escreve(Brancos(8) + AlinhaValorEsquerda(Campo("ENDERECO_CLIENTE"), 35) + Brancos(13) +
                AlinhaValorEsquerda(Campo("BAIRRO_CLIENTE"), 17));
        Escreve(Brancos(8) + AlinhaValorEsquerda(Campo("CIDADE_CLIENTE"), 27) + Brancos(21) + Campo("UF_CLIENTE"));
        Escreve(Brancos(8) + AlinhaValorEsquerda(KitImpressao::MascaraCPFCNPJ(Campo("CGC_CLIENTE"), Campo("TIPO_PESSOA")), 23) +
                Brancos(24) + AlinhaValorEsquerda(Campo("INSCRICAO_ESTADUAL_CLIENTE"), 16));
        PulaLinhas(2);
        // A starting position for the fill loops in Escreve, not the number of rows written above.
        corpo_ = 21;
    }

    void Linha(const Query& I)
    {
        // VALOR_UNITARIO changes its meaning with TIPO: the unit price of an item, the percentage
        // of a discount, the amount of an instalment, whose DESCRICAO is the due date or C/APRES.
        const auto valor = [&](const char* Nome) { return I.FieldByName(Nome).AsFloat(); };
        // Written when the next record arrives, not at the page change, so a note that ends there
        // gets no such line. It takes one of the new page's lines in linhas_.
        if (transporta_ && transportado_ != 0) {
            Escreve(Brancos(7) + "DE TRANSPORTE" + Brancos(40) +
                    Direita(FormatFloat("##,###,##0.00", platform::text::FromCents(transportado_)), 12));
            transportado_ = 0;
            transporta_ = false;
            ++linhas_;
        }
        ++linhas_;
        const std::string tipo = I.FieldByName("TIPO").AsString();
        if (tipo == "I") {
            Escreve(" " + Direita(FormatFloat("#,###,##0", valor("QUANTIDADE")), 8) + " " +
                    AlinhaValorEsquerda(I.FieldByName("DESCRICAO").AsString(), 38) + " " +
                    Direita(FormatFloat("##,###,##0.0000", valor("VALOR_UNITARIO")), 9) + Brancos(2) +
                    Direita(FormatFloat("#,###,##0.00", valor("VALOR_TOTAL")), 10));
            // Only items enter the carried amount, and they are added up in whole cents, which
            // avoids floating-point drift.
            transportado_ += platform::text::ToCents(valor("VALOR_TOTAL"));
        } else if (tipo == "D") {
            Escreve(Brancos(2) +
                    AlinhaValorEsquerda(I.FieldByName("DESCRICAO").AsString() + " (" +
                                            Direita(FormatFloat("##0.00%", valor("VALOR_UNITARIO")), 7) + " )",
                                        40) +
                    Brancos(16) + Direita(FormatFloat("##,###,##0.00", valor("VALOR_TOTAL")), 12));
        } else {
            // The heading appears once a note, and since it is an extra line it has to be counted
            // in both counters.
            if (primeira_parcela_) {
                Escreve(Brancos(12) + "VENCIMENTO(s):");
                ++linhas_;
                ++corpo_;
                primeira_parcela_ = false;
            }
            Escreve(Brancos(13) + I.FieldByName("DESCRICAO").AsString() + "  -  " +
                    Direita(FormatFloat("##,###,##0.00", valor("VALOR_UNITARIO")), 12));
        }
        // A full area carries over, also when a heading line took it past twelve; once the page
        // count is used up the area goes on without a new page and counts its lines afresh.
        if (linhas_ >= kLinhasPagina) {
            transporta_ = true;
            Escreve(kEsc + "\x12" + Brancos(5) + "A TRANSPORTAR" + Brancos(40) +
                    Direita(FormatFloat("##,###,##0.00", platform::text::FromCents(transportado_)), 12));
            if (paginas_ != 0) {
                PulaLinhas(7);
                Cabecalho(true);
                --paginas_;
            }
            linhas_ = 0;
        }
        // After a page change the header's 21 becomes 22 here, which allows for the DE TRANSPORTE
        // line that the next record writes without counting it in corpo_.
        ++corpo_;
    }

    void Rodape()
    {
        const std::string t = U_TALVO::JuntaLinhas(Campo("OBSERVACAO_NOTA"));
        const std::string total = Direita(FormatFloat("#,###,##0.00", N_.FieldByName("VALOR_TOTAL").AsFloat()), 12);
        if (t.empty()) {
            PulaLinhas(2);
            Escreve(Brancos(58) + total);
            return;
        }
        // Up to 165 characters are printed, from positions 1, 56 and 111. The last piece is padded
        // to 55 so that the total keeps its column. Both branches write three lines, as the fill
        // after the foot expects.
        Escreve(" " + KitImpressao::Copy(t, 1, 55));
        Escreve(" " + AlinhaValorEsquerda(KitImpressao::Copy(t, 56, 55), 55));
        Escreve(" " + AlinhaValorEsquerda(KitImpressao::Copy(t, 111, 55), 55) + " " + total);
    }

    const Query& N_;
    double numero_;
    std::string texto_;
    int corpo_ = 21, linhas_ = 0, paginas_ = 0;
    bool transporta_ = false, primeira_parcela_ = true;
    std::int64_t transportado_ = 0;  // cents
};

// Writes the bytes to a file of their own and copies it to the port; the file goes afterwards.
void Envia(const std::string& Bytes, const platform::print::Port& Porta)
{
    std::string nome = (std::filesystem::temp_directory_path() / "NotaPintavoXXXXXX").string();
    // mkstemp replaces the six X's in place, hence the writable string, and creates the file, so
    // two runs never share a name. The descriptor is not needed further.
    const int fd = mkstemp(nome.data());
    if (fd < 0)
        throw std::runtime_error("Não foi possível criar o arquivo da nota: " + nome);
    close(fd);
    // The destructor removes the file even when the copy throws. It holds a reference to nome, so
    // it must be declared after it.
    struct Remove {
        const std::string& f;
        ~Remove() { std::remove(f.c_str()); }
    } remove{nome};
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is copied.
    std::ofstream(nome, std::ios::binary | std::ios::trunc) << Bytes;
    platform::print::CopyFileToPort(nome, Porta);
}

void Marca(const Query& N, bool Controlado, double Numero)
{
    Query q("Q_MarcaPintavo", "Data_Base");
    if (Controlado)
        q.SQL().AddStrings({"UPDATE TALVO_MAT.NOTA_SAIDA ", "   SET SITUACAO = 'I' ,", "       SERIE = 'U' ,",
                            "       NOTA_SAIDA = :2", " WHERE SEQUENCIAL_NOTA_SAIDA = :1 "});
    else
        q.SQL().AddStrings({"UPDATE TALVO_MAT.NOTA_SAIDA ", "   SET SITUACAO = 'I' ", " WHERE SEQUENCIAL_NOTA_SAIDA = :1 "});
    q.ParamByName("1").SetAsFloat(N.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat());
    // The parameter 2 exists only in the controlled statement, which also stores the form number
    // and the series.
    if (Controlado)
        q.ParamByName("2").SetAsFloat(Numero);
    q.ExecSQL();
}

}

// Gives the text before its conversion to Windows-1252, and neither prints nor marks anything.
std::string ArquivoNota(const Query& Nota, double Numero) { return Arquivo(Nota, Numero).Escreve(); }

void ImprimeNotaAvulsaPintavo(Componente* Dono, TRDprint* Impressora)
{
    const platform::print::Port porta = platform::print::ResolvePort(Impressora->PortaComunicacao);
    Query notas("Q_NotasPintavo", "Data_Base");
    notas.SQL().SetText(kSqlNotas);
    notas.Open();
    notas.First();
    const bool controlado = U_ImpressaoNotaAvulsa::FormularioControlado();
    double numero = 0;
    // Controlled forms number from the caller's first form; 0 is no form number.
    if (controlado && !notas.Eof()) {
        // Asked for only when there is a note to print, so an empty list does not fail for want of
        // a form number.
        const platform::print::PrintContext* contexto = platform::print::ContextOf(Dono);
        if (!contexto || !contexto->first_form_number || *contexto->first_form_number <= 0)
            throw std::runtime_error(kSemPrimeiroNumero);
        numero = *contexto->first_form_number;
    }
    // One call prints the first note of the list.
    if (notas.Eof()) {
        // An empty list still sends an empty file to the port, and no note is marked.
        Envia("", porta);
        return;
    }
    // Without controlled forms the note keeps the number it already has.
    const double forma = controlado ? numero : notas.FieldByName("NOTA_SAIDA").AsFloat();
    Envia(platform::os::Utf8ToWindows1252(ArquivoNota(notas, forma)), porta);
    // Comes after the sending, so that an exception on the way leaves the note unmarked.
    Marca(notas, controlado, forma);
}

}

EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_pintavo, U_NotaAvulsaPintavo::ImprimeNotaAvulsaPintavo)
