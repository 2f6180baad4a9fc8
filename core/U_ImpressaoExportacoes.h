#pragma once

#include "platform/db/Dataset.h"
#include "platform/print/RDprint.h"
#include "platform/ui/Component.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// The print exports: each printout is published under its export name, and callers
// reach it only through the name the configuration gives.
namespace U_ImpressaoExportacoes {

// The configured name does not turn into a routine; each caller shows its own message.
class ErroCarregandoDll : public std::runtime_error {
public:
    ErroCarregandoDll() : std::runtime_error("erro tratado") {}
};

// The three argument shapes of the exports.
// The address of the caller's form variable (invoiced notes, certificate print form).
using RotinaVariavelFormulario = void (*)(void* VariavelFormulario);
// The addresses of the variables holding the slip dataset and the print component.
using RotinaDatasetImpressora = void (*)(platform::db::Dataset** VariavelDataset,
                                         platform::print::TRDprint** VariavelImpressora);
// The owner form and the print component.
using RotinaDonoImpressora = void (*)(platform::ui::Component* Dono, platform::print::TRDprint* Impressora);
// A dataset alone (the order files of the billing run).
using RotinaDataset = void (*)(platform::db::Dataset* Dados);
// The owner form, the print component and the purchase invoice's sequential.
using RotinaDonoImpressoraNota = void (*)(platform::ui::Component* Dono, platform::print::TRDprint* Impressora,
                                          double SequencialNota);

struct Exportacao {
    std::string Nome;
    std::variant<RotinaVariavelFormulario, RotinaDatasetImpressora, RotinaDonoImpressora, RotinaDataset,
                 RotinaDonoImpressoraNota>
        Rotina;
};

// The exports whose layouts are present: each layout adds its row when the library starts,
// through EXPORTACAO_IMPRESSAO. A name registered twice raises.
void RegistraExportacao(Exportacao Linha);
bool RegistraNaPartida(Exportacao Linha);
const std::vector<Exportacao>& Exportacoes();
// The export of exactly that name (case-sensitive, as it stands); null when none.
const Exportacao* ProcuraExportacao(const std::string& Nome);

// Calls the export of that name with the arguments of its shape; an empty or unknown
// name, or an export of another shape, raises ErroCarregandoDll.
void ExecutaExportacao(const std::string& Nome, void* VariavelFormulario);
void ExecutaExportacao(const std::string& Nome, platform::db::Dataset** VariavelDataset,
                       platform::print::TRDprint** VariavelImpressora);
void ExecutaExportacao(const std::string& Nome, platform::ui::Component* Dono, platform::print::TRDprint* Impressora);
void ExecutaExportacaoDataset(const std::string& Nome, platform::db::Dataset* Dados);
void ExecutaExportacao(const std::string& Nome, platform::ui::Component* Dono, platform::print::TRDprint* Impressora,
                       double SequencialNota);

// The name in a configuration column of TALVO.CONFIG_TALVO, as text and trimmed.
std::string NomeConfigurado(const std::string& Coluna);

// Who prints through a configured name, and what each says when the name finds no routine.
enum class Chamador { NotaSaida, Duplicata, BoletoBanco, Certificado, Guia, ArquivoPedido, Conhecimento, NotaEntrada };
const char* MensagemChamador(Chamador Quem);

// Runs the call; when the name found no routine the caller's message is shown and the
// caller carries on. Any other failure, the printout's own included, goes on.
void ImprimePorNome(Chamador Quem, const std::function<void()>& Chamada);

}

// The arguments of each shape, by the shape's name; a layout may leave some unread.
#define EXPORTACAO_IMPRESSAO_ARGUMENTOS_VariavelFormulario [[maybe_unused]] void* VariavelFormulario
#define EXPORTACAO_IMPRESSAO_ARGUMENTOS_DatasetImpressora                   \
    [[maybe_unused]] platform::db::Dataset** VariavelDataset,              \
    [[maybe_unused]] platform::print::TRDprint** VariavelImpressora
#define EXPORTACAO_IMPRESSAO_ARGUMENTOS_DonoImpressora                      \
    [[maybe_unused]] platform::ui::Component* Dono, [[maybe_unused]] platform::print::TRDprint* Impressora
#define EXPORTACAO_IMPRESSAO_ARGUMENTOS_Dataset [[maybe_unused]] platform::db::Dataset* Dados
#define EXPORTACAO_IMPRESSAO_ARGUMENTOS_DonoImpressoraNota                  \
    [[maybe_unused]] platform::ui::Component* Dono, [[maybe_unused]] platform::print::TRDprint* Impressora, \
    [[maybe_unused]] double SequencialNota

// One layout's export, at namespace scope, followed by its body: the C symbol of that
// name with the arguments of the shape (VariavelFormulario, DatasetImpressora,
// DonoImpressora, Dataset or DonoImpressoraNota), registered in the export table as that very symbol when the
// library starts, so the table and the shared object's exports cannot differ.
//   EXPORTACAO_IMPRESSAO(DonoImpressora, ImprimeEtiqueta) { ... Dono ... Impressora ... }
#define EXPORTACAO_IMPRESSAO(Formato, Nome)                                                                      \
    extern "C" __attribute__((visibility("default"))) void Nome(EXPORTACAO_IMPRESSAO_ARGUMENTOS_##Formato);     \
    [[maybe_unused]] static const bool Nome##_Registrada =                                                      \
        ::U_ImpressaoExportacoes::RegistraNaPartida(::U_ImpressaoExportacoes::Exportacao{#Nome, &Nome});         \
    extern "C" void Nome(EXPORTACAO_IMPRESSAO_ARGUMENTOS_##Formato)
