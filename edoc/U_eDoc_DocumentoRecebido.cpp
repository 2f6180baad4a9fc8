// A supplier's document the purchase-invoice form opened the console on: printed, shown or its
// XML exported through the manager, nothing sent.
#include "edoc/U_eDoc.h"

#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "platform/os/Files.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The manager's words for one kind of received document.
struct TipoRecebido {
    const char* especie;
    const char* download;
    const char* prefixo;
    std::string (*pdf)(const std::string& Chave);
    std::string (*impressao)(const std::string& Chave, const std::string& Impressora);
};

const TipoRecebido kTipos[] = {
    {"NFE", "Realizando download da NF-e ", "Danfe",
     [](const std::string& c) { return "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + c + "&url=1&ModoImpressao=PDF"; },
     [](const std::string& c, const std::string& i) {
         return "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + c + "&Impressora=" + i +
                "&ModoImpressao=Impressora&quantidade=1&Url=0";
     }},
    {"CTE", "Realizando download da CT-e ", "Dactes",
     [](const std::string& c) { return "/ManagerAPIWeb/cte/imprime?ChaveNota=" + c + "&url=1"; },
     [](const std::string& c, const std::string&) {
         return "/ManagerAPIWeb/cte/imprime?ChaveNota=" + c + "&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1";
     }},
};

bool TemExcecao(const std::string& Resposta)
{
    return platform::text::UpperCase(Resposta).find("EXCEPTION") != std::string::npos;
}

}

void TF_eDoc::MontaConsultasDocumentoRecebido()
{
    Q_NotasDestinadas.SQL().SetStrings({
        "SELECT NE.IMPORTADA, NE.ESPECIE, NE.NUMERO_NOTA NOTA_ENTRADA, NE.SERIE, NE.CHAVE_ACESSO_NFE, NE.CODIGO_EMPRESA,",
        "       NE.DATA_EMISSAO, NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) NOME_FORNECEDOR,",
        "       NVL(F.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE) CODIGO_FORNECEDOR, NE.VALOR_TOTAL,",
        "       DECODE(NE.SITUACAO, 'A', 'Aberta', 'F', 'Fechada', 'C', 'Cancelada', 'R', 'Denegada', 'D', 'Divergencias',",
        "              'V', 'Advertencias', 'O', 'Ag. Análise', 'L', 'Análisado', 'Desconhecida') SITUACAO_NOTA,",
        "       'Importação DFe' MODO, '-' PROTOCOLO, NE.USUARIO",
        "  FROM TALVO_MAT.NOTA_ENTRADA NE",
        "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NE.CODIGO_CLIENTE",
        " WHERE NE.ID_NOTA_FISCAL = :id_nota_fiscal",
        "   AND NE.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALVO.EMPRESAS_PERMITIDAS EP)"});
    Q_XMLMDeExportados.SQL().SetStrings({
        "SELECT CHAVE, ARQUIVO_ZIP_NOME, ARQUIVO_XML",
        "  FROM TALVO_FIS.MDE_XMLNFE",
        " WHERE ARQUIVO_XML IS NOT NULL",
        "   AND CHAVE = :chave"});
    GridDFe = new DBGrid(this, "GridDFe", TabSheetDFe);
    GridDFe->Left = 2;
    GridDFe->Top = 2;
    GridDFe->Width = 868;
    GridDFe->Height = 180;
    GridDFe->SetDataSource(&DS_NotasDestinadas);
    GridDFe->Columns = {{"ESPECIE", "Espécie", 60},         {"NOTA_ENTRADA", "Número", 80},
                        {"SERIE", "Série", 40},             {"NOME_FORNECEDOR", "Emitente", 220},
                        {"DATA_EMISSAO", "Emissão", 80},    {"VALOR_TOTAL", "Total", 90},
                        {"SITUACAO_NOTA", "Situação", 110}, {"MODO", "Modo", 100},
                        {"CHAVE_ACESSO_NFE", "Chave de Acesso", 300}};
}

bool TF_eDoc::documentoRecebido()
{
    return vIdentificador == kNotaEntradaNovo && Q_NotasDestinadas.Active() && !Q_NotasDestinadas.IsEmpty() &&
           Q_NotasDestinadas.FieldByName("IMPORTADA").AsInteger() == 1;
}

// Only printing, preview and the XML export are offered for a received document.
void TF_eDoc::mostrarDocumentoRecebido()
{
    MostraPagina(TabSheetDFe);
    comboModo->Enabled = false;
    Panel1->Visible = true;
    pnlVerificaCertificado->Visible = false;
    Pnl_Impressao->Visible = false;
    GroupCancelamento->Visible = false;
    GroupBoxEdoc->Visible = false;
    for (Control* c : Panel1->Controls())
        c->Visible = false;
    const std::string especie = platform::text::UpperCase(Q_NotasDestinadas.FieldByName("ESPECIE").AsString());
    if (especie == "NFE" || especie == "CTE") {
        LblDanfeDacte->Caption = especie == "NFE" ? "DANFE" : "DACTE";
        TabSheetDFe->Caption = especie == "NFE" ? " NFe " : " CTe ";
    }
    const std::pair<Control*, int> botoes[] = {{btnImprime, 11}, {btnPreview, 90}, {btnExportaXML, 169}};
    for (const auto& [botao, left] : botoes) {
        botao->Visible = true;
        botao->Left = left;
    }
    btnExportaXML->Width = 75;
    LblDanfeDacte->Visible = true;
    LblDanfeDacte->Left = 14;
    if (UtilizaNFe()) {
        setarParametrosEDoc();
        Pnl_Impressao->Visible = false;
        Height = 531;
    }
    GroupBoxEdoc->Visible = false;
    ShowModal();
}

void TF_eDoc::processarDocumentoRecebido()
{
    RichProgresso->Clear();
    const std::string chave = Q_NotasDestinadas.FieldByName("CHAVE_ACESSO_NFE").AsString();
    if (vTipo == "Exportar") {
        Q_XMLMDeExportados.Close();
        Q_XMLMDeExportados.ParamByName("chave").SetValue(Variant(chave));
        Q_XMLMDeExportados.Open();
        if (Q_XMLMDeExportados.IsEmpty()) {
            exibirLog("Documento eletrônico ainda não disponibilizado pela Sefaz...", clRed);
            return;
        }
        SaveDialog salvar(this, "SaveDialog1");
        salvar.Filter = "Xml Files (.xml)|.xml";
        salvar.FileName = Q_XMLMDeExportados.FieldByName("ARQUIVO_ZIP_NOME").AsString() + ".xml";
        if (salvar.Execute())
            platform::os::WriteBinaryFile(salvar.FileName, Q_XMLMDeExportados.FieldByName("ARQUIVO_XML").AsString());
        exibirLog("Documento eletrônico salvo na pasta selecionada...", clGreen);
        return;
    }
    const std::string especie = platform::text::UpperCase(Q_NotasDestinadas.FieldByName("ESPECIE").AsString());
    const std::string numero = Q_NotasDestinadas.FieldByName("NOTA_ENTRADA").AsString();
    const std::string codificada = U_CodificaTextoURL::CodificaTextoURL(chave);
    for (const TipoRecebido& tipo : kTipos) {
        if (especie != tipo.especie)
            continue;
        exibirLog("Buscando documento eletrônico...", clBlack);
        exibirLog(tipo.download + numero + " ...", clBlack);
        if (vTipo == "Visualizar") {
            sDanfes.clear();
            try {
                const std::string resposta = ManagerGet(tipo.pdf(codificada));
                if (TemExcecao(resposta)) {
                    exibirLog(resposta, clRed);
                    return;
                }
                baixarEndereco(resposta, GetNomeDiretorioTemp() + U_TALVO::NomeArquivoValido(chave) + ".pdf");
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& e) {
                exibirLog(e.what(), clRed);
                return;
            }
            exibirLog("Donwload realizado com sucesso, abrindo arquivo ...", clGreen);
            const std::string arquivo = juntarDocumentos(tipo.prefixo);
            arquivosMostrados_.arquivos.push_back(arquivo);
            U_TALVO::AbreArquivo(arquivo);
        } else if (vTipo == "Imprimir") {
            const std::string resposta =
                ManagerGet(tipo.impressao(codificada, U_CodificaTextoURL::CodificaTextoURL(impressoraSelecionada())));
            if (TemExcecao(resposta)) {
                exibirLog(resposta, clRed);
                return;
            }
            MessageDlg("Documento impresso na impressora padrão!", MsgDlgType::Information, mbOK);
        }
    }
}

#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

// The host's window stands in for the purchase-invoice form: the console on a received document.
TALVO_EXPORT void GerenciarNFeRecebida(double IdNotaFiscal)
{
    F_eDoc = Create<TF_eDoc>(nullptr);
    const Owned<TF_eDoc> console(F_eDoc.get());
    console->vIdentificador = TF_eDoc::kNotaEntradaNovo;
    console->gerenciarNFe(static_cast<int>(IdNotaFiscal));
}
