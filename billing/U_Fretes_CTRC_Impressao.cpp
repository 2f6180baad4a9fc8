// The freight-bill list's printouts: the bill on its pre-printed form and the conference report of
// its cargo manifests.
#include "billing/U_Fretes_CTRC.h"

#include "billing/U_ManifestoCarga.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

using namespace platform::ui;
using namespace U_Fretes_CTRC;
using platform::db::Dataset;
using platform::print::TRDprint;
using platform::text::FormatFloat;
using platform::text::Variant;
namespace pr = platform::print;

namespace {

std::string Texto(const Dataset& D, const char* Campo) { return D.FieldByName(Campo).AsString(); }
double Numero(const Dataset& D, const char* Campo) { return D.FieldByName(Campo).AsFloat(); }
// Every carriage return and line feed becomes a blank.
std::string RemoveChar(const std::string& T)
{
    // The two passes work one after the other, so a CR LF pair leaves two blanks, one from each.
    return U_TALVO::TrocaCaractere(U_TALVO::TrocaCaractere(T, "\r", " "), "\n", " ");
}
// Trimming drops the padding, so the number's first digit lands on the column given to the print
// call.
std::string Formata(const char* Mascara, double Valor) { return platform::text::Trim(FormatFloat(Mascara, Valor)); }

// The code is the index into the table, so the order of the names is the mapping and must not
// change. Code 0 gives REMETENTE and 5 gives TOMADOR DO SERVICO, while -1 or 6 gives an empty
// text.
const char* NomeResponsavel(int Codigo)
{
    static const char* const nomes[] = {"REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATARIO", "EMITENTE CTE",
                                        "TOMADOR DO SERVICO"};
    return Codigo >= 0 && Codigo <= 5 ? nomes[Codigo] : "";
}

}

namespace U_Fretes_CTRC {

// Builds one running text from the observation and the insurance data, then cuts it by character
// count without regard to words. The result has seven entries however short the text is, and
// ImprimeFrete gives each one its own line.
std::vector<std::string> ObservacaoImpressa(const Dataset& F)
{
    std::string texto = RemoveChar(Texto(F, "OBSERVACAO"));
    // The labels carry their own blanks on both sides, so the pieces can be joined without further
    // separators.
    for (auto [rotulo, campo] : {std::pair{" RNTRC ", "NUMERO_RNTRC"}, std::pair{" SEGURADORA ", "SEGURADORA"},
                                 std::pair{" APOLICE ", "NUMERO_APOLICE"}, std::pair{" AVERBACAO ", "AVERBACAO"}}) {
        const std::string valor = Texto(F, campo);
        // A blank value drops its label as well, so the form doesn't show a label with nothing
        // behind it.
        if (!platform::text::Trim(valor).empty())
            texto += rotulo + RemoveChar(valor);
    }
    if (!Texto(F, "SEGURADORA").empty()) {
        // Null has to be told apart from 0, because 0 is a real code and would print REMETENTE.
        // With null the label stands alone.
        const Variant r = F.FieldByName("RESPONSAVEL_SEGURO").AsVariant();
        texto += std::string(" RESPONSAVEL SEGURO ") + (r.IsNull() ? "" : NomeResponsavel(static_cast<int>(r.AsInteger())));
    }
    // Trimming comes before the cutting: with an empty observation the text begins with the blank
    // of its first label, which would waste a position of the first line.
    texto = platform::text::Trim(U_TALVO::JuntaLinhas(texto));
    // The first piece is two characters shorter because ImprimeFrete starts it at column 59, and
    // the others at 57.
    std::vector<std::string> linhas = {platform::text::Copy(texto, 1, 54)};
    // The pieces start at 55, 111, 167, 223, 279 and 335. The last one ends at character 390 (335
    // + 55), and text beyond that is not printed.
    for (int inicio = 55; inicio <= 335; inicio += 56)
        linhas.push_back(platform::text::Copy(texto, inicio, 56));
    return linhas;
}

}

// Serves both printing and preview, told apart by the button that sent the click. Printing goes
// through the title step and GeraNotaFrete before any page is made; a preview goes straight to the
// pages. Both then use either the configured layout or the built-in form.
void TF_Fretes_CTRC::B_PrintClick(Component* Sender)
{
    TF_EntryGrid2::B_PrintClick(Sender);
    // The title form writes its answers into these fields, so they are cleared on every click.
    // Otherwise the answers given for an earlier print would carry over.
    objeto_custo = observacao = empenho_pagar = objeto_custo_receber = especie_cobranca_receber = observacao_receber =
        empenho_receber = "";
    // These are the due dates the title form proposes when it opens.
    vencimento_pagar = vencimento_receber = U_TALVO::DataHoraServidor();
    Imprimir = Sender == B_Print;
    if (!ExigeSelecao(kSelecioneFretes))
        return;
    if (Imprimir) {
        bool aplica = false;
        // A false result ends the click here, before GeraNotaFrete has run.
        if (!EtapaTitulos(aplica))
            return;
        RDprint1.OpcoesPreview.Preview = false;
        GeraNotaFrete(0);
    } else {
        // The preview's own print button is switched off, since printing from there would bypass
        // the title step and GeraNotaFrete.
        RDprint1.OpcoesPreview.BotaoImprimir = pr::Inativo;
        RDprint1.OpcoesPreview.Preview = true;
    }
    // A configured layout prints instead; a name that finds no routine says so, the bills generated stay so.
    const std::string exportacao = U_ImpressaoExportacoes::NomeConfigurado("imprime_ctrc");
    if (!exportacao.empty()) {
        // The layout routine gets the global list reference as an untyped pointer, so it must cast
        // it back to exactly that type.
        U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::Conhecimento, [&] {
            U_ImpressaoExportacoes::ExecutaExportacao(exportacao, static_cast<void*>(&F_Fretes_CTRC));
        });
        return;
    }
    // The selection is taken before the loop because GotoBookmark moves the query's current row.
    const auto selecao = Selecao();
    try {
        // The guard lives inside the try block, so on an exception its destructor has already run
        // when the catch block calls FiltrarTipo.
        pr::JobGuard guarda(RDprint1);
        RDprint1.Abrir();
        // The job opens on its first page, so a page break is needed only between bills: three
        // bills give two calls of Novapagina.
        bool primeira = true;
        for (const auto marca : selecao) {
            Q_Fretes.GotoBookmark(marca);
            if (!primeira)
                RDprint1.Novapagina();
            primeira = false;
            ImprimeFrete(Q_Fretes);
        }
        RDprint1.Fechar();
    } catch (...) {
        // The loop leaves the query on another row, so FiltrarTipo runs on the failing path as
        // well as the normal one. The exception then goes on to the caller.
        FiltrarTipo();
        throw;
    }
    FiltrarTipo();
}

void TF_Fretes_CTRC::ImprimePropriedade(int Linha, double Propriedade, bool Destinatario, Dataset& F)
{
    // The query is closed first so that Open runs it again with the new property; it may still be
    // open from another bill or party.
    Q_PropriedadeRural.Close();
    Q_PropriedadeRural.ParamByName("Propriedade").SetAsFloat(Propriedade);
    Q_PropriedadeRural.Open();
    // For the recipient, an address typed on the bill wins over the property's, field by field.
    // For the sender the bill's value is left out, so the property's is printed. CPF and Inscricao
    // below come from the property in both cases.
    auto ou = [&](const char* campo, const char* propriedade) {
        const std::string proprio = Destinatario ? Texto(F, campo) : "";
        return proprio.empty() ? Texto(Q_PropriedadeRural, propriedade) : proprio;
    };
    RDprint1.Imp(Linha, 13, ou("ENDERECO_DESTINATARIO", "Propriedade"));
    RDprint1.Imp(Linha + 1, 13, ou("CIDADE_DESTINATARIO", "Cidade"));
    RDprint1.Imp(Linha + 1, 65, ou("UF_DESTINATARIO", "UF"));
    RDprint1.Imp(Linha + 2, 13, Texto(Q_PropriedadeRural, "CPF"));
    RDprint1.Imp(Linha + 2, 61, Texto(Q_PropriedadeRural, "Inscricao"));
    Q_PropriedadeRural.Close();
}

// One bill on its form (48 lines of 100 columns).
void TF_Fretes_CTRC::ImprimeFrete(Dataset& F)
{
    // The numbers in each call are line and column on the pre-printed paper. Moving one shifts its
    // text out of its box, so they change only together with the form.
    TRDprint& P = RDprint1;
    const pr::StyleSet c17 = pr::comp17;
    P.Imp(3, 77, FormatFloat("000000", Numero(F, "NUMERO_CTRC")));
    P.Imp(6, 79, Formata("0", Numero(F, "CODIGO_FRETE")));
    // Locate moves to the list's company. If it isn't found, the place stays empty instead of
    // showing the city of whatever row happens to be current.
    P.Imp(7, 57, Q_Empresa.Locate("CODIGO_EMPRESA", Variant(Empresa())) ? Texto(Q_Empresa, "CIDADE") : "");
    const std::string emissao = platform::text::FormatDateTime("dd/mm/yyyy", F.FieldByName("DATA_EMISSAO").AsDateTime());
    // The form has separate boxes for day, month and year, so the dd/mm/yyyy text is cut at
    // positions 1, 4 and 7. The cuts depend on that exact mask.
    P.Imp(7, 74, platform::text::Copy(emissao, 1, 2));
    P.Imp(7, 78, platform::text::Copy(emissao, 4, 2));
    P.Imp(7, 81, platform::text::Copy(emissao, 7, 4));
    P.Imp(9, 13, Texto(F, "NOME_REMETENTE"));
    if (Numero(F, "PROPRIEDADE_RURAL_REMETENTE") == 1) {
        ImprimePropriedade(10, Numero(F, "ID_PROPRIEDADE_REMETENTE"), false, F);
    } else {
        P.Imp(10, 13, Texto(F, "END_REMETENTE"));
        P.Imp(11, 13, Texto(F, "CID_REMETENTE"));
        P.Imp(11, 65, Texto(F, "UF_REMETENTE"));
        P.Imp(12, 13, Texto(F, "CPF_CNPJ_REMETENTE"));
        P.Imp(12, 61, Texto(F, "RG_INSC_REMETENTE"));
    }
    P.Imp(14, 13, Texto(F, "NOME_DESTINATARIO"));
    if (Numero(F, "PROPRIEDADE_RURAL_DESTINATARIO") == 1) {
        ImprimePropriedade(15, Numero(F, "ID_PROPRIEDADE_DESTINATARIO"), true, F);
    } else {
        // The recipient's address on the bill outranks the one in the entity record, decided
        // separately for street, city and state.
        auto ou = [&F](const char* campo, const char* entidade) {
            const std::string proprio = Texto(F, campo);
            return proprio.empty() ? Texto(F, entidade) : proprio;
        };
        P.Imp(15, 13, ou("ENDERECO_DESTINATARIO", "END_DESTIN"));
        P.Imp(16, 13, ou("CIDADE_DESTINATARIO", "CID_DESTIN"));
        P.Imp(16, 65, ou("UF_DESTINATARIO", "UF_DESTIN"));
        P.Imp(17, 13, Texto(F, "CPF_CNPJ_DESTINATARIO"));
        P.Imp(17, 61, Texto(F, "RG_INSC_DESTINATARIO"));
    }
    // The three payer lines are cut to 48 characters and printed in the condensed style, so a long
    // name can't run on across the form.
    P.ImpF(19, 8, platform::text::Copy(Texto(F, "NOME_CONSIGNATARIO"), 1, 48), c17);
    P.ImpF(20, 8, platform::text::Copy(Texto(F, "ENDERECO_CONSIGNATARIO"), 1, 48), c17);
    P.ImpF(21, 8, platform::text::Copy(Texto(F, "CIDADE_CONSIGNATARIO") + " - " + Texto(F, "UF_CONSIGNATARIO"), 1, 48), c17);
    // Marks one of two boxes: column 15 when QUEMPAGA is 0, column 26 for other values.
    P.Imp(22, Numero(F, "QUEMPAGA") != 0 ? 26 : 15, "X");
    // The state registration is printed only behind a CNPJ/CPF; without that number the whole line
    // stays empty.
    if (!Texto(F, "CPF_CNPJ_CONSIGNATARIO").empty()) {
        std::string cnpj = "CNPJ:" + Texto(F, "CPF_CNPJ_CONSIGNATARIO");
        if (!Texto(F, "RG_INSC_CONSIGNATARIO").empty())
            cnpj += " I.E.:" + Texto(F, "RG_INSC_CONSIGNATARIO");
        P.ImpF(23, 18, cnpj, c17);
    }
    P.Imp(23, 77, FormatFloat("000000", Numero(F, "NUMERO_CTRC")));
    P.Imp(27, 5, Texto(F, "DESCRICAO_NATUREZA"));
    P.Imp(27, 20, FormatFloat("0", Numero(F, "QTDE_VOLUMES")));
    P.Imp(27, 29, Texto(F, "ESPECIE"));
    P.Imp(27, 47, FormatFloat("0.00", Numero(F, "PESO_FATURA")));
    P.Imp(27, 57, Texto(F, "M3_LITROS"));
    P.Imp(27, 62, FormatFloat("000000", Numero(F, "NOTA_SAIDA_TRANSPORTADA_V")));
    // Aligned to the right by starting further left for longer amounts. 1234.50 has seven
    // characters, so it starts at column 76 and ends at 82.
    P.Imp(27, 83 - static_cast<int>(FormatFloat("0.00", Numero(F, "TOTAL_FATURA")).size()),
          FormatFloat("0.00", Numero(F, "TOTAL_FATURA")));
    P.Imp(31, 5, Texto(F, "MARCA_VEICULO"));
    P.Imp(31, 25, Texto(F, "PLACA"));
    const std::string cidadePlaca = Texto(F, "CIDADE_PLACA");
    const std::string ufPlaca = Texto(F, "UF_PLACA");
    // Right alignment again, but counted in characters, not bytes. São Paulo has 9 characters in
    // 10 bytes: it starts at column 46, where a byte count would give 45.
    P.Imp(31, 55 - static_cast<int>(platform::text::Utf8Length(cidadePlaca)), cidadePlaca);
    P.Imp(31, 79 - static_cast<int>(platform::text::Utf8Length(ufPlaca)), ufPlaca);
    P.ImpF(35, 5, Formata("0.00", Numero(F, "PESO_FRETE")), c17);
    P.Imp(35, 16, Formata("0.00", Numero(F, "VALOR_SUBTOTAL")));
    P.ImpF(35, 26, Formata("0.00", Numero(F, "VALOR_SEC_CAT")), c17);
    P.ImpF(35, 29, Formata("0.00", Numero(F, "VALOR_DESPESAS")), c17);
    P.ImpF(35, 32, Formata("0.00", Numero(F, "VALOR_PEDAGIO")), c17);
    P.ImpF(35, 35, Formata("0.00", Numero(F, "VALOR_OUTROS")), c17);
    P.Imp(35, 44, Formata("0.00", Numero(F, "VALOR_TOTAL")));
    // Without a tax rate the base, rate and tax boxes stay blank instead of showing zeros. A new
    // bill starts with rate 0.
    if (Numero(F, "ALIQUOTA") > 0) {
        P.Imp(35, 59, Formata("0.00", Numero(F, "BASE_CALCULO")));
        P.Imp(35, 68, Formata("0.0", Numero(F, "ALIQUOTA")));
        P.Imp(35, 79, Formata("0.00", Numero(F, "VALOR_ICMS")));
    }
    P.Imp(38, 6, Texto(F, "CIDADE_COLETA"));
    P.Imp(38, 46, Texto(F, "CIDADE_ENTREGA"));
    // The print component spaces a whole page alike, so the observation keeps the page's six lines an inch.
    const auto observacoes = ObservacaoImpressa(F);
    for (std::size_t i = 0; i < observacoes.size(); ++i)
        P.ImpF(40 + static_cast<int>(i), i == 0 ? 59 : 57, observacoes[i], pr::comp20);
}

// Prints the manifest report of the list's current bill on its own print component, RDprint, apart
// from the RDprint1 that B_PrintClick uses.
void TF_Fretes_CTRC::SpeedButton2Click(Component*)
{
    // The tests run from left to right, so the rows and the selection are looked at only once the
    // query is known to be open.
    if (!Q_Fretes.Active() || Q_Fretes.IsEmpty() || Selecao().empty()) {
        MessageDlg("É necessário selecionar o frete !", MsgDlgType::Information, mbOK);
        DBGrid1->SetFocus();
        return;
    }
    // The bill's key is copied out of the row at the start, so the later steps don't depend on
    // where the query stands.
    const Variant id = Q_Fretes.FieldByName("ID_FRETE_CTRC").AsVariant();
    const std::string cidade = Q_Empresa.Locate("CODIGO_EMPRESA", Variant(Empresa())) ? Texto(Q_Empresa, "CIDADE") : "";
    pr::JobGuard guarda(RDprint);
    RDprint.Abrir();
    // Whatever the report does, the bill's manifests end printed and the job closed.
    U_ManifestoCarga::ImprimeRelatorioFrete(RDprint, Q_Relatorio, id, cidade, [&] {
        // This block holds references to local variables, so it can run only while this method is
        // still active.
        Q_Imprime.ParamByName("ID_FRETE_CTRC").SetValue(id);
        Q_Imprime.ExecSQL();
        RDprint.Fechar();
    });
}
