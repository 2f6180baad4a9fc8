#pragma once

#include "billing/U_nota_faturada.h"
#include "platform/component/Component.h"
#include "platform/db/Query.h"
#include "platform/print/RDprint.h"
#include "platform/ui/Dialogs.h"

#include <optional>
#include <string>
#include <vector>

// What the outgoing-invoice layouts read of the invoiced-notes window beyond the members
// the window holds itself: the item, observation, weight and title queries, the update
// block and the dot-matrix components with their design values. It is owned by the window.
class TNotaFaturadaImpressao : public platform::component::Component {
public:
    explicit TNotaFaturadaImpressao(platform::component::Component* AOwner);

    platform::db::Query& Q_Item_Nota = Own<platform::db::Query>("Q_Item_Nota", "Data_Base");
    platform::db::Query& Q_Item_Nota_Frig = Own<platform::db::Query>("Q_Item_Nota_Frig", "Data_Base");
    platform::db::Query& Q_Item_Nota_Geral = Own<platform::db::Query>("Q_Item_Nota_Geral", "Data_Base");
    platform::db::Query& Q_Item_Nota_Brisamar = Own<platform::db::Query>("Q_Item_Nota_Brisamar", "Data_Base");
    platform::db::Query& Q_Item_Nota_Brovenza = Own<platform::db::Query>("Q_Item_Nota_Brovenza", "Data_Base");
    platform::db::Query& Q_Observacao = Own<platform::db::Query>("Q_Observacao", "Data_Base");
    platform::db::Query& Q_Observacao_MetodoC = Own<platform::db::Query>("Q_Observacao_MetodoC", "Data_Base");
    platform::db::Query& Q_ObservacaoZidovuve = Own<platform::db::Query>("Q_ObservacaoZidovuve", "Data_Base");
    platform::db::Query& Q_Obs_Pexa = Own<platform::db::Query>("Q_Obs_Pexa", "Data_Base");
    platform::db::Query& Q_Obs_Pexor = Own<platform::db::Query>("Q_Obs_Pexor", "Data_Base");
    platform::db::Query& Q_Item_Nota_MetodoC = Own<platform::db::Query>("Q_Item_Nota_MetodoC", "Data_Base");
    // The note's items by unit, line and product, then its discounts and its text lines.
    platform::db::Query& Q_Item_Pedido = Own<platform::db::Query>("Q_Item_Pedido", "Data_Base");
    platform::db::Query& Q_PesoNota = Own<platform::db::Query>("Q_PesoNota", "Data_Base");
    platform::db::Query& Q_Frete = Own<platform::db::Query>("Q_Frete", "Data_Base");
    platform::db::Query& Q_Nota_Farinha = Own<platform::db::Query>("Q_Nota_Farinha", "Data_Base");
    platform::db::Query& Q_Fatura = Own<platform::db::Query>("Q_Fatura", "Data_Base");
    platform::db::Query& Q_TituloNota = Own<platform::db::Query>("Q_TituloNota", "Data_Base");
    platform::db::Query& Q_Resumo = Own<platform::db::Query>("Q_Resumo", "Data_Base");
    platform::db::Query& Q_Atualiza_Nota = Own<platform::db::Query>("Q_Atualiza_Nota", "Data_Base");
    platform::db::Query& Q_Atualiza_NotaC = Own<platform::db::Query>("Q_Atualiza_NotaC", "Data_Base");
    // The order's titles of the note take the note's number, nothing else.
    platform::db::Query& Q_Atualiza_Titulo = Own<platform::db::Query>("Q_Atualiza_Titulo", "Data_Base");
    // A product's positive price in a price table; the ICMS rate and reduction of an order's
    // product; the states of a note's company and of the note.
    platform::db::Query& Q_VerificaPauta = Own<platform::db::Query>("Q_VerificaPauta", "Data_Base");
    platform::db::Query& Q_VerificaReducao = Own<platform::db::Query>("Q_VerificaReducao", "Data_Base");
    platform::db::Query& Q_PesquisaEmpresa = Own<platform::db::Query>("Q_PesquisaEmpresa", "Data_Base");
    platform::db::Query& Q_ConferePedido = Own<platform::db::Query>("Q_ConferePedido", "Data_Base");
    platform::db::Query& Q_ConfereTitulo = Own<platform::db::Query>("Q_ConfereTitulo", "Data_Base");
    platform::ui::PrintDialog& PrintDialog1 = Own<platform::ui::PrintDialog>("PrintDialog1");

    // The SQL texts the layouts borrow; the observation texts are those of the two queries.
    std::string sql_Item_Nota_MetodoC;
    std::string sql_Observacao_MetodoC;
    std::string sql_ObservacaoZidovuve;

    // The duplicata layouts' work fields.
    std::string extenso, texto1, texto2, texto3;

    std::string RetRec(const std::string& Rec, int quant) const;

    platform::print::TRDprint RDprint;
    platform::print::TRDprint RDprint1;
    platform::print::TRDprint RDprint2;
    platform::print::TRDprint RDprint3;
    platform::print::TRDprint RDprint4;
    platform::print::TRDprint RDPrintDup;
    platform::print::TRDprint RDReceituario;

    platform::db::Query& Q_Receituario = Own<platform::db::Query>("Q_Receituario", "Data_Base");

    // The duplicata layouts' bills: the base the printer-file layouts extend, the notes
    // without titles, the titles of the notes under key 1 and a title's observations.
    platform::db::Query& Q_Impressao_Duplicata = Own<platform::db::Query>("Q_Impressao_Duplicata", "Data_Base");
    platform::db::Query& Q_DuplicataSemTitulo = Own<platform::db::Query>("Q_DuplicataSemTitulo", "Data_Base");
    platform::db::Query& Q_Impressao_Duplicata_Pexadil =
        Own<platform::db::Query>("Q_Impressao_Duplicata_Pexadil", "Data_Base");
    platform::db::Query& Q_Titulo_Observacao = Own<platform::db::Query>("Q_Titulo_Observacao", "Data_Base");
    std::string sql_impressao_duplicata;
};

// The invoiced-notes window's print actions: notes, duplicatas, delivery order and
// prescriptions, installed into the window's action table when the library starts.
namespace U_Nota_Faturada_Impressao {

// The hand-over of the window, made on first use.
TNotaFaturadaImpressao& Impressao(TF_Nota_Faturada& Form);

inline constexpr int kCapacidadeNFe = 200;
inline constexpr const char* kSelecioneDuplicatas = "ATENÇÃO: É necessário selecionar a(s) duplicata(s) !";
inline constexpr const char* kNumeroInvalido = "Número Inválido!";
inline constexpr const char* kNumeroExistente = " Já existe uma Nota impressa com este mesmo número!";

// The NF-e runs of a selection: runs of at most the run's capacity, in selection order.
std::vector<std::vector<int>> LotesNFe(const std::vector<int>& Notas);

// The selected notes the print command hands over: those the NF-e run takes, and whether the
// document report of notes without fiscal validity follows.
struct NotasParaImprimir {
    std::vector<int> nfe;
    bool documento = false;
};
// What "&Nota Fiscal" does before the layout: the selection under key 0 or in `clausula_in`, the
// title check and the first number; none when the print does not go on.
std::optional<NotasParaImprimir> PreparaImpressaoNotas(TF_Nota_Faturada& F);
// What "&Duplicata" does before the layout: the selection under key 1 and under key 0 or in
// `clausula_in`, the special conditions not yet asked.
void PreparaImpressaoDuplicatas(TF_Nota_Faturada& F);

// "&Nota Fiscal": the selected notes to the NF-e run and to the configured layout.
void b_imprime_notaClick(TF_Nota_Faturada& F);
// "&Duplicata": the duplicatas of the selected notes through the configured layout.
void b_imprime_duplicataClick(TF_Nota_Faturada& F);
// "&Ordem Entrega": the delivery order of the current note's manifest.
void b_ordem_entregaClick(TF_Nota_Faturada& F);
// "&Receituário": emits the missing prescriptions of the selected notes and lists them.
void b_receituarioClick(TF_Nota_Faturada& F);
// Prints the prescriptions whose emissions are under key 0, one page each.
void Imprime_Receituario(TF_Nota_Faturada& F);

// The lines of a prescription text as printed: at most `Maximo` lines of the text, each
// cut at 125 characters with its characters 126 to 250 on a line of their own.
std::vector<std::string> LinhasReceituario(const std::string& Texto, int Maximo);

}
