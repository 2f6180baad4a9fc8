#pragma once

#include "core/C_Form5.h"
#include "fiscal_xml/procCTe_v200.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/text/Variant.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "purchasing/U_ImportacaoXML.h"

#include <string>

namespace U_Dados_XML_Novo {

inline constexpr const char* kChaveRegistro = "Software\\Corvinel\\preferencias\\NotaEntradaImportacaoXML";
inline constexpr const char* kVersaoNaoSuportada =
    "Versão de XML não suportada! Apenas permitida versão 2.00, 3.10 e 4.00 do layout da NFe!";
inline constexpr const char* kFornecedorNaoCadastrado = "Fornecedor não cadastrado";
inline constexpr const char* kChaveInvalida = "Informe uma chave válida! Por favor Verifique!";

// The unit's NF-e environment of the company ("1" production), read by the recipient check.
extern std::string AmbienteNFe;

void salvarRegistro(const std::string& dir, const std::string& campo);
// Empty when the key or the value is missing; a failure reading also yields empty.
std::string carregarRegistro(const std::string& campo);

}

class TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo;

// "Dados XML": one supplier NF-e (by its key, from the document manager) or carrier CT-e (a file, or a
// folder searched for its key) checked and handed to the import form of its version.
class TF_Dados_XML_Novo : public TF_Single_Form5 {
public:
    explicit TF_Dados_XML_Novo(platform::ui::Component* AOwner, std::string AName = "F_Dados_XML_Novo");
    ~TF_Dados_XML_Novo() override;

    platform::db::Query& Q_ParametrosEDoc = Own<platform::db::Query>("Q_ParametrosEDoc", "Data_Base");
    platform::db::Query& Q_ConsultaNota = Own<platform::db::Query>("Q_ConsultaNota", "Data_Base");
    platform::db::Query& Q_CNPJDestinatario = Own<platform::db::Query>("Q_CNPJDestinatario", "Data_Base");
    platform::ui::OpenDialog& OpenDialog1 = Own<platform::ui::OpenDialog>("OpenDialog1");
    platform::net::HttpClient IdHTTP1;
    // Basic, sent with the first request.
    platform::net::HttpAuth Autenticacao;

    platform::ui::SpeedButton* B_Importa;
    platform::ui::RadioGroup* RGPTIPO;
    platform::ui::RadioGroup* RGTipoImportacao;
    platform::ui::Label* lblComando;
    platform::ui::Edit* edt_ChaveAcesso;
    platform::ui::Label* lblChaveAcesso;
    platform::ui::Edit* edtChaveAcesso;
    platform::ui::Label* lblCaminhoBackup;
    platform::ui::Edit* edtCaminhoBackup;
    platform::ui::SpeedButton* b_arquivo;
    platform::ui::SpeedButton* btnImportacaoPasta;
    platform::ui::SpeedButton* btnCaminhoBackup;

    platform::text::Variant codEmpresa;
    bool FNotaEntradaNovo = false;
    // Kept for a caller (the chooser reads neither), and the recipient the first generation's form hands back.
    const std::string& Erro() const { return FErro; }
    void SetErro(const std::string& Valor) { FErro = Valor; }
    const std::string& MsgErro() const { return FMsgErro; }
    void SetMsgErro(const std::string& Valor) { FMsgErro = Valor; }
    const std::string& CNPJDestinatario() const { return FCNPJDestinatario; }
    void SetCNPJDestinatario(const std::string& Valor) { FCNPJDestinatario = Valor; }
    std::string ServerURL;
    std::string delimitador;
    std::string CaminhoChaveAcesso;
    std::string CaminhoChaveAcessoBackup;
    std::string ArquivoImportado;
    std::string sXML;
    bool vAtivaModoDesenvolvedor = false;
    // The CT-e bound to read its version.
    // The document a CT-e is bound in to read its version.
    platform::xml::IXMLDocument XMLDocument1 = platform::xml::TXMLDocument::Create();
    procCTe_v200::IXMLCteProc DocXMLCTe;

    void ImportaXML(platform::ui::Component* Sender, const platform::text::Variant& CodigoEmpresa);
    std::string retornaVersao(const std::string& sfile, const std::string& retorno);
    void inicializaDePara(const std::string& sXML, const std::string& sEspecie);
    void moverXML();
    // The text without accents, symbols and the marks of a misread UTF-8 text, trimmed.
    static std::string retiraCaracteres(const std::string& retorno);

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void FormKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void B_ImportaClick(platform::ui::Component* Sender);
    void Importar1Click(platform::ui::Component* Sender);
    void rdgTipoDocumentoClick(platform::ui::Component* Sender);
    void RGTipoImportacaoClick(platform::ui::Component* Sender);
    void b_arquivoClick(platform::ui::Component* Sender);
    void btnImportacaoPastaClick(platform::ui::Component* Sender);
    void btnCaminhoBackupClick(platform::ui::Component* Sender);
    void edt_ChaveAcessoExit(platform::ui::Component* Sender);
    void edtCaminhoBackupExit(platform::ui::Component* Sender);
    // F3 in either key edit opens the file picker; in the backup edit, the backup folder's.
    void edt_ChaveAcessoKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void edtCaminhoBackupKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);

private:
    std::string FErro, FMsgErro, FCNPJDestinatario;
    bool CTe() const { return RGPTIPO->ItemIndex() == 1; }
    bool Pasta() const { return CTe() && RGTipoImportacao->ItemIndex() == 1; }
    void AjustaTipo();
    std::string ArquivoXml(const std::string& Nome) const;
    bool ValidaEntrada();
    std::string TextoNFe();
    bool ImportaNFe();
    bool ImportaCTe();
    bool LocalizaNaPasta(std::string& Texto);
    bool NotaJaLancada();
    bool DestinatarioConfere();
    bool LocalizaFornecedor();
    void MostraImportacao();
    static bool FormConstruido(U_ImportacaoXML::FormImportacao Form);
    void LiberaImportacao();
    void VinculaImportacao(const std::string& Especie);
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* CriaImportacao(const std::string& Versao, const std::string& Especie);
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* Importacao = nullptr;
};

extern platform::ui::ComponentRef<TF_Dados_XML_Novo> F_Dados_XML_Novo;
