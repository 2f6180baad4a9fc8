/*
 * Finds a print routine by its export name and calls it with the arguments its type demands.
 * Layouts fill one table through RegistraExportacao; the ExecutaExportacao overloads look a name
 * up there and require the stored function pointer to have their own shape. A failed lookup raises
 * ErroCarregandoDll, which ImprimePorNome turns into the message of the calling printout.
 */
#include "core/U_ImpressaoExportacoes.h"

#include "core/U_TALVO.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

using namespace platform::ui;

namespace U_ImpressaoExportacoes {

namespace {

std::vector<Exportacao>& Tabela()
{
    // Created on first use, so static initializers in other source files can register safely
    // whatever order they run in.
    static std::vector<Exportacao> tabela;
    return tabela;
}

template <class Rotina> Rotina RotinaDoFormato(const std::string& Nome)
{
    if (Nome.empty())
        throw ErroCarregandoDll();
    // An unknown name and a wrong shape end in the same exception; after this check std::get
    // cannot fail.
    const Exportacao* exportacao = ProcuraExportacao(Nome);
    // A routine of another shape cannot take the caller's arguments.
    if (!exportacao || !std::holds_alternative<Rotina>(exportacao->Rotina))
        throw ErroCarregandoDll();
    return std::get<Rotina>(exportacao->Rotina);
}

struct Mensagem {
    Chamador Quem;
    const char* Texto;
};
const Mensagem kMensagens[] = {
    {Chamador::NotaSaida, "Não foi possível executar a impressão da(s) nota(s)!"},
    {Chamador::Duplicata, "Não foi possível executar a impressão da(s) duplicata(s)!"},
    {Chamador::BoletoBanco, "Não foi possível executar a impressão de boletos do banco"},
    {Chamador::Certificado, "Não foi possível executar a impressão do(s) certificado(s) sanitário!"},
    {Chamador::Guia, "Não foi possível executar a impressão da(s) guia(s) de transito!"},
    {Chamador::ArquivoPedido, "Não foi possível gerar os arquivos de Exportação de Pedido!"},
    {Chamador::Conhecimento,
     "Não foi possível executar a impressão do(s) Conhecimento(s) de Transportes Rodoviário de Cargas!"},
    {Chamador::NotaEntrada, "Não foi possível executar a impressão da nota!"},
};

}

void RegistraExportacao(Exportacao Linha)
{
    auto& tabela = Tabela();
    auto existente = std::find_if(tabela.begin(), tabela.end(), [&](const Exportacao& e) { return e.Nome == Linha.Nome; });
    if (existente != tabela.end())
        throw std::logic_error("Exportação registrada duas vezes: " + Linha.Nome);
    tabela.push_back(std::move(Linha));
}

bool RegistraNaPartida(Exportacao Linha)
{
    // The returned value lets a static variable's initializer make the registration. A duplicate
    // name raised at that point would end the program during start-up.
    RegistraExportacao(std::move(Linha));
    return true;
}

const std::vector<Exportacao>& Exportacoes()
{
    return Tabela();
}

const Exportacao* ProcuraExportacao(const std::string& Nome)
{
    const auto& tabela = Tabela();
    auto achada = std::find_if(tabela.begin(), tabela.end(), [&](const Exportacao& e) { return e.Nome == Nome; });
    // Points into the vector: a later registration may move the rows and leave the pointer
    // dangling, so it should not be kept.
    return achada == tabela.end() ? nullptr : &*achada;
}

void ExecutaExportacao(const std::string& Nome, void* VariavelFormulario)
{
    RotinaDoFormato<RotinaVariavelFormulario>(Nome)(VariavelFormulario);
}

void ExecutaExportacao(const std::string& Nome, platform::db::Dataset** VariavelDataset,
                       platform::print::TRDprint** VariavelImpressora)
{
    RotinaDoFormato<RotinaDatasetImpressora>(Nome)(VariavelDataset, VariavelImpressora);
}

void ExecutaExportacao(const std::string& Nome, Component* Dono, platform::print::TRDprint* Impressora)
{
    RotinaDoFormato<RotinaDonoImpressora>(Nome)(Dono, Impressora);
}

void ExecutaExportacaoDataset(const std::string& Nome, platform::db::Dataset* Dados)
{
    // Needs its own name: a Dataset* given to the two-argument ExecutaExportacao would convert to
    // void*, be sought as RotinaVariavelFormulario and be refused.
    RotinaDoFormato<RotinaDataset>(Nome)(Dados);
}

void ExecutaExportacao(const std::string& Nome, Component* Dono, platform::print::TRDprint* Impressora,
                       double SequencialNota)
{
    RotinaDoFormato<RotinaDonoImpressoraNota>(Nome)(Dono, Impressora, SequencialNota);
}

std::string NomeConfigurado(const std::string& Coluna)
{
    // A column of blanks becomes an empty name, which RotinaDoFormato refuses.
    return platform::text::Trim(platform::text::VarToStr(U_TALVO::LeConfiguracao(Coluna)));
}

const char* MensagemChamador(Chamador Quem)
{
    for (const auto& m : kMensagens)
        if (m.Quem == Quem)
            return m.Texto;
    // Reached when a Chamador value has no row in kMensagens, so a new value needs a row there
    // too.
    throw std::logic_error("Chamador sem mensagem");
}

void ImprimePorNome(Chamador Quem, const std::function<void()>& Chamada)
{
    try {
        Chamada();
    } catch (const ErroCarregandoDll&) {
        // Bank slips get a warning box with its own title; the other callers get the standard
        // error dialog.
        if (Quem == Chamador::BoletoBanco)
            MessageBox(MensagemChamador(Quem), "Erro na impressão", MB_OK | MB_ICONWARNING);
        else
            MessageDlg(MensagemChamador(Quem), MsgDlgType::Error, mbOK);
    }
}

}
