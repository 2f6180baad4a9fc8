// "Documentos" and "Certificados": what travels with the authorised notes of the console.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocImpressaoDocumentos.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

constinit platform::component::Hook<void(TF_eDoc& Console)> MostraCertificadoEDoc;

namespace {

const char* const kDuplicatasExportadas[] = {"EX_EDOC_IMPRESSAO_DUPLICATA_TALBRISA",
                                             "EX_EDOC_IMPRESSAO_DUPLICATA_BROVENZA", "EX_IMPRESSAO_DUPLICATA_TALBRISA"};

void Visualiza(TF_eDoc& Console, platform::report::Report& Relatorio)
{
    const Owned<TF_Preview> preview(Create<TF_Preview>(&Console));
    preview->Execute(Relatorio);
}

}

namespace U_eDoc_Documentos {

// How the configured duplicata layout prints: the slip form's report, an export, none, or refused.
enum class Duplicata { Padrao, Exportacao, Nenhuma, Recusada };

Duplicata LayoutDuplicata(const std::string& Configurado)
{
    const std::string nome = platform::text::UpperCase(platform::text::Trim(Configurado));
    if (nome.empty())
        return Duplicata::Nenhuma;
    if (nome == "PADRAO")
        return Duplicata::Padrao;
    for (const char* exportada : kDuplicatasExportadas)
        if (nome == exportada)
            return Duplicata::Exportacao;
    return Duplicata::Recusada;
}

}

void TF_eDoc::btnDocumentosClick(Component*)
{
    Query& selecao = selecionarNFe();
    const std::string tipo = tipoRemessaConta();
    if (tipo == "PM" || tipo == "PA")
        return gerarBoletosPlugBoleto();
    if (tipo != "SM")
        return;
    habilitarBotoes(false, false);
    struct Reabilita {
        TF_eDoc& f;
        ~Reabilita() { f.habilitarBotoes(true, false); }
    } reabilita{*this};
    if (contextoCTe() || abaMDFeAtiva()) {
        U_TALVO::LimpaClausulaIn(16);
        Query& ctes = selecionarCTe();
        for (ctes.First(); !ctes.Eof(); ctes.Next())
            U_TALVO::InsereClausulaIn(16, Variant(ctes.FieldByName("ID_CTE").AsFloat()));
        U_eDocImpressaoDocumentos::MostraDocumentosCTe(*this);
        return;
    }
    imprimirDocumentosNotas(selecao);
}

void TF_eDoc::imprimirDocumentosNotas(Query& Selecao)
{
    struct Limpa {
        ~Limpa()
        {
            for (int chave : {7, 8, 9})
                U_TALVO::LimpaClausulaIn(chave);
        }
    } limpa;
    U_TALVO::LimpaClausulaIn(7);
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
        if (Selecao.FieldByName("ORIGEM").AsString() != "DE" ||
            boletoDevolucaoEntrada(Selecao.FieldByName("CODIGO_EMPRESA").AsVariant()))
            U_TALVO::InsereClausulaIn(7, Variant(Selecao.FieldByName("ID_NOTA_FISCAL").AsFloat()));
    Q_Documentos_Financeiros.Close();
    Q_Documentos_Financeiros.Open();
    U_TALVO::LimpaClausulaIn(8);
    U_TALVO::LimpaClausulaIn(9);
    bool duplicatas = false;
    bool boletos = false;
    for (Q_Documentos_Financeiros.First(); !Q_Documentos_Financeiros.Eof(); Q_Documentos_Financeiros.Next()) {
        const bool duplicata = Q_Documentos_Financeiros.FieldByName("DUPLICATA").AsString() == "S";
        U_TALVO::InsereClausulaIn(duplicata ? 8 : 9,
                                  Variant(Q_Documentos_Financeiros.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat()));
        (duplicata ? duplicatas : boletos) = true;
    }
    Q_Documentos_Financeiros.First();
    const Owned<TF_eDocImpressaoBoleto> boleto(Create<TF_eDocImpressaoBoleto>(this));
    if (!Q_Documentos_Financeiros.IsEmpty()) {
        boleto->Empresa = Q_Documentos_Financeiros.FieldByName("CODIGO_EMPRESA").AsFloat();
        boleto->SetEnviaBoletoApenasSeNaoExistir(false);
        if (Q_Documentos_Financeiros.FieldByName("ORIGEM").AsString() == "DE" &&
            boletoDevolucaoEntrada(Q_Documentos_Financeiros.FieldByName("CODIGO_EMPRESA").AsVariant()))
            boleto->NotaDevolucao = 1;
    }
    if (duplicatas)
        imprimirDuplicatas(*boleto);
    verificaSelecaoAutorizada(selecionarNFe());
    if (boletos) {
        if (semTitulosEmAberto())
            MessageDlg("Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito direto no "
                       "programa de Títulos a Receber.",
                       MsgDlgType::Warning, mbOK);
        else if (boletosHomologados())
            boleto->GerenciarGeracaoBoleto(opVisualizar, false, false);
    }
}

void TF_eDoc::imprimirDuplicatas(TF_eDocImpressaoBoleto& Boleto)
{
    const Variant configurado = U_TALVO::LeConfiguracao("IMPRIME_DUPLICATA");
    const std::string nome =
        platform::text::UpperCase(platform::text::Trim(configurado.IsNull() ? std::string() : configurado.AsString()));
    switch (U_eDoc_Documentos::LayoutDuplicata(nome)) {
    case U_eDoc_Documentos::Duplicata::Padrao:
        Boleto.Q_Duplicata.Close();
        Boleto.Q_Duplicata.Open();
        if (!Boleto.Q_Duplicata.IsEmpty())
            Visualiza(*this, Boleto.ppRpDuplicata);
        break;
    case U_eDoc_Documentos::Duplicata::Exportacao:
        try {
            U_ImpressaoExportacoes::ExecutaExportacao(nome, &F_eDoc);
        } catch (const std::exception&) {
            MessageDlg("Não foi possível executar a impressão da(s) duplicata(s)!", MsgDlgType::Error, mbOK);
        }
        break;
    case U_eDoc_Documentos::Duplicata::Nenhuma:
        break;
    case U_eDoc_Documentos::Duplicata::Recusada:
        MessageDlg("Layout de Duplicata (" + nome +
                       ") não homologado para o eDoc! Verifique os parametros de configuração do sistema.",
                   MsgDlgType::Warning, mbOK);
        Abort();
    }
}

void TF_eDoc::BtnCertificadosClick(Component*)
{
    Query& selecao = selecionarNFe();
    verificaSelecaoAutorizada(selecao);
    if (!MostraCertificadoEDoc)
        throw std::runtime_error("A impressão de certificados e guias não está disponível nesta instalação.");
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        MostraCertificadoEDoc(*this);
}
