/*
 * Prints the transit guide or the sanitary certificate of one outgoing note from a parameter form,
 * through the layout configured for the chosen document. The form is filled from the parameters of
 * the note's company when shown. A click on either button loads the note's items, sizes the
 * printer from a table keyed by layout name, and only then opens the job and runs the layout.
 * Layouts are reached by name and get the address of the global form reference, so that reference
 * must point at the live form while printing.
 */
#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <cctype>

using namespace platform::ui;
using namespace platform::print;
using platform::db::Query;

// The reference whose address is handed to the layouts. MostraCertificado sets it before the form
// is shown, and Formulario turns the address back into the form.
platform::component::ComponentRef<TF_Rel_Nota_Avulsa_Certificado_Inspecao> F_Rel_Nota_Avulsa_Certificado_Inspecao;

namespace U_Rel_Nota_Avulsa_Certificado_Inspecao {

namespace {

// Used both as a row of the guide table and as the name that makes PreparaImpressao switch the
// report's SQL, so the two uses must stay the same text.
constexpr const char* kGuiaNardel = "ex_impressao_guia_transito_nardel";
// Key under which NomeConfigurado looks up the guide's layout. PreparaImpressao consults it for
// certificates too, since the guide's choice decides which SQL they use.
constexpr const char* kColunaGuia = "imprime_guia_transito";
constexpr const char* kColunaCertificado = "imprime_certificado_inspecao";

// The guide's defaults of 44 by 136 stand for every row that sets no lines or columns.
const std::vector<Geometria> kGuia = {
    {{"ex_impressao_guia_transito_dravel_para"}, 51, 0, -1, -1},
    {{"ex_impressao_guia_transito_mircosta", "ex_ImpressaoGuiaTransitoMircostaNardel",
      "ex_impressao_guia_transito_mircosta_solvara"},
     57, 155, Oito, S20cpp},
    {{kGuiaNardel}, 0, 0, Seis, S20cpp},
    {{"ex_impressao_guia_transito_norvasco"}, 64, 160, Oito, S17cpp},
    {{"ex_impressao_guia_transito_cordanel"}, 51, 136, Seis, S17cpp},
    {{"ex_ImpressaoGuiaTransitoVeltram"}, 48, 133, Seis, S17cpp},
    {{"ex_impressao_guia_transito_quiprado"}, 64, 133, Oito, S17cpp},
    {{"ex_impressao_guia_transito_bexaldo_tervoli"}, 48, 0, -1, -1},
    {{"ex_impressao_guia_transito_avulso_drovane"}, 44, 136, Seis, S17cpp, 63, 140, Oito},
    {{"ex_impressao_guia_transito_ravoque_alimentos"}, 44, 136, Seis, S17cpp},
};

// Certificates get no 44 by 136 reset before their row is applied, so a zero or negative entry
// here keeps whatever the printer already holds. A layout missing from the table gets 44 lines and
// nothing else.
const std::vector<Geometria> kCertificado = {
    {{"ex_impressao_certificado_sanitario_valquer", "ex_impressao_certificado_sanitario_dravel_para"}, 51, 0, -1, -1},
    {{"ex_impressao_certificado_sanitario_mircosta", "ex_impressao_certificado_sanitario_lindoro",
      "ex_impressao_certificado_sanitario_mircosta_solvara", "ex_ImpressaoCertificadoSanitarioMircostaNardel",
      "ex_impressao_certificado_sanitario_mircosta_oestrana"},
     57, 155, Oito, S20cpp},
    {{"ex_impressao_certificado_sanitario_norvasco"}, 64, 160, Oito, S17cpp},
    {{"ex_impressao_certificado_sanitario_veltram"}, 48, 133, Seis, S17cpp},
    {{"ex_impressao_certificado_sanitario_quiprado"}, 64, 133, Oito, S17cpp},
    {{"ex_impressao_certificado_sanitario_avulso_drovane"}, 44, 136, Seis, S17cpp},
    {{"ex_impressao_certificado_sanitario_ravoque_alimentos"}, 48, 136, Seis, S17cpp},
};

// The layouts that choose their edible variant from the flag the form stores.
bool EscolheComestivel(const std::string& Nome)
{
    // Of these two only the first has edible measures in its row. For the second the flag is still
    // queried and stored, but the page keeps 44 by 136.
    return Nome == "ex_impressao_guia_transito_avulso_drovane" || Nome == "ex_impressao_guia_transito_ravoque_alimentos";
}

// Copies a table row to the printer, leaving alone each measure the row does not set: zero means
// unset for lines and columns, a negative number for line pitch and font.
void Aplica(TRDprint& P, const Geometria& G, bool Comestivel)
{
    // The edible measures count only when the row has them, whatever the flag says. With the flag
    // on, the row 44, 136, Seis, 63, 140, Oito gives 63 lines of 140 columns at Oito; with it off,
    // 44 by 136 at Seis.
    const bool alternativa = Comestivel && G.LinhasComestivel > 0;
    const int linhas = alternativa ? G.LinhasComestivel : G.Linhas;
    const int colunas = alternativa ? G.ColunasComestivel : G.Colunas;
    const int lpp = alternativa ? G.LppComestivel : G.Lpp;
    if (linhas > 0)
        P.TamanhoQteLinhas = linhas;
    if (colunas > 0)
        P.TamanhoQteColunas = colunas;
    // Tested against zero inclusive, unlike lines and columns, because these are enumeration
    // values and the table marks an unset one with -1.
    if (lpp >= 0)
        P.TamanhoQteLPP = static_cast<LinesPerInch>(lpp);
    // The font has no edible counterpart, so both variants of a layout print in the row's one
    // font.
    if (G.Fonte >= 0)
        P.FonteTamanhoPadrao = static_cast<DefaultPitch>(G.Fonte);
}

Label* Rotulo(Form& F, const char* Nome, const char* Texto, int Left, int Top)
{
    auto* l = new Label(&F, Nome, &F);
    l->Caption = Texto;
    l->Left = Left;
    l->Top = Top;
    l->Width = 160;
    l->Height = 13;
    return l;
}

// Every field starts 21 high; a taller control such as the memo or the radio group sets its Height
// after this call. The tab order is passed in because the constructor does not create the fields
// in the order they are tabbed through.
template <class T> T* Campo(Form& F, const char* Nome, int Left, int Top, int Width, int TabOrder)
{
    auto* e = new T(&F, Nome, &F);
    e->Left = Left;
    e->Top = Top;
    e->Width = Width;
    e->Height = 21;
    e->TabOrder = TabOrder;
    return e;
}

// An edit that keeps its text in capitals.
void Maiusculas(Edit& E)
{
    // This takes the edit's single OnChange slot, so assigning another handler to the field later
    // drops the capitals. The edit is captured by reference and has to outlive the handler.
    E.OnChange = [&E](Component*) { E.SetText(platform::text::UpperCase(E.Text())); };
}

}

// Gives a layout its form back from the untyped address it received. The cast cannot check the
// type, so the caller must pass the address of a ComponentRef to this very form class, not of the
// form itself. A null address or an empty reference throws.
TF_Rel_Nota_Avulsa_Certificado_Inspecao& Formulario(void* FormVar)
{
    auto* variavel = static_cast<platform::component::ComponentRef<TF_Rel_Nota_Avulsa_Certificado_Inspecao>*>(FormVar);
    if (!variavel || !*variavel)
        throw std::logic_error("Formulário de certificado não criado");
    return **variavel;
}

// Builds the report's SQL in one of two shapes. With the flag on it adds the product code joined
// to the SIF and leaves out the issue date; with it off, the reverse. A column that is not an
// aggregate must stand in the GROUP BY as well, so each difference appears twice and both places
// must change together.
std::vector<std::string> SqlRelatorio(bool ComCodigoProdutoSif)
{
    // The outer query folds first and last values into one: equal ones print once, different ones
    // as DIVERSOS, or as a range for the note numbers, so 10 and 12 give "10 a 12". DECODE treats
    // null as equal to null, so an item without a product code takes the item's unit as its volume
    // and the others the product's ESPECIE_VOLUME.
    std::vector<std::string> s = {"--GESTÃO VENDAS",
                                  "SELECT X.*,",
                                  "       DECODE(NOTA_INI, NOTA_FIM, TO_CHAR(NOTA_INI), NOTA_INI||' a '||NOTA_FIM) NOTAS,",
                                  "       DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO,",
                                  "       DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO,",
                                  "       DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO,",
                                  "       DECODE(PRODUTO,NULL,VOLUME1, VOLUME2) NATUREZA_VOLUME",
                                  "  FROM (SELECT"};
    if (ComCodigoProdutoSif)
        s.push_back("               ITEM.CODIGO_PRODUTO || '/' || EMPRESA.SIF CODIGO_PRODUTO_SIF,");
    const std::vector<std::string> colunas = {
        "               NVL(PRODUTO.DESCRICAO_CERTIFICADO, ITEM.DESCRICAO) DESCRICAO,",
        "               ITEM.CODIGO_UNIDADE_MEDIDA VOLUME1,",
        "               EMPRESA.CIDADE || ' - ' || EMPRESA.UF PONTO_EMBARQUE,",
        "               EMPRESA.CIDADE,",
        "               EMPRESA.ENDERECO ENDERECO_ORIGEM,",
        "               EMPRESA.RAZAO_SOCIAL REMETENTE,",
        "               EMPRESA.RAZAO_SOCIAL EMBARCADOR,",
        "               NVL(MAX(NOTA.MARCA), ' ') MARCA,",
        "               MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI,",
        "               MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM,",
        "               EMPRESA.ESTABELECIMENTO_ORIGEM,",
        "               MIN(CLIENTE.CIDADE || ' - ' || CLIENTE.UF) DESTINO_INI,",
        "               MAX(CLIENTE.CIDADE || ' - ' || CLIENTE.UF) DESTINO_FIM,",
        "               MIN(CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO) ENDERECO_DESTINO_INI,",
        "               MAX(CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO) ENDERECO_DESTINO_FIM,",
        "               MIN(NOTA.NOTA_SAIDA) OVER () NOTA_INI,",
        "               MAX(NOTA.NOTA_SAIDA) OVER () NOTA_FIM,",
        "               SUM(ITEM.QUANTIDADE) QUANTIDADE,",
        "               SUM(ITEM.PESO) PESO,"};
    s.insert(s.end(), colunas.begin(), colunas.end());
    if (!ComCodigoProdutoSif)
        s.push_back("               NOTA.DATA_EMISSAO,");
    // The windowed totals are worked out after the grouping: QUANTIDADE_TOTAL counts the grouped
    // rows, not the note's items, and PESO_TOTAL adds the weight of all groups. Each row therefore
    // repeats the same totals.
    const std::vector<std::string> resto = {
        "               COUNT(*) OVER () QUANTIDADE_TOTAL,",
        "               SUM(SUM(ITEM.PESO)) OVER () PESO_TOTAL,",
        "               PRODUTO.ESPECIE_VOLUME VOLUME2,",
        "               EMPRESA.SIF,",
        "               ITEM.CODIGO_PRODUTO PRODUTO,",
        "               NOTA.NOTA_SAIDA",
        "          FROM TALVO_MAT.NOTA_SAIDA NOTA",
        "          JOIN TALVO_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = NOTA.CODIGO_CLIENTE",
        "          JOIN TALVO_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = NOTA.CODIGO_EMPRESA",
        "          JOIN TALVO_MAT.ITEM_NOTA_SERVICO ITEM ON ITEM.SEQUENCIAL_NOTA_SAIDA = NOTA.SEQUENCIAL_NOTA_SAIDA",
        "          LEFT JOIN TALVO_VEN.PRODUTO PRODUTO ON PRODUTO.CODIGO_PRODUTO = ITEM.CODIGO_PRODUTO",
        "         WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = :NOTA_SAIDA",
        "           AND NOTA.SITUACAO = 'I'",
        "         GROUP BY"};
    s.insert(s.end(), resto.begin(), resto.end());
    // Goes ahead of the fixed grouping columns, which is why the text ends in a comma.
    if (ComCodigoProdutoSif)
        s.push_back("               ITEM.CODIGO_PRODUTO || '/' || EMPRESA.SIF,");
    const std::vector<std::string> grupos = {
        "               ITEM.DESCRICAO, PRODUTO.DESCRICAO_CERTIFICADO, ITEM.CODIGO_UNIDADE_MEDIDA,",
        "               EMPRESA.CIDADE || ' - ' || EMPRESA.UF, EMPRESA.CIDADE, EMPRESA.ENDERECO, EMPRESA.RAZAO_SOCIAL,",
        "               EMPRESA.ESTABELECIMENTO_ORIGEM, PRODUTO.ESPECIE_VOLUME, ITEM.CODIGO_PRODUTO, NOTA.NOTA_SAIDA,",
        ComCodigoProdutoSif ? "               EMPRESA.SIF) X" : "               EMPRESA.SIF, NOTA.DATA_EMISSAO) X",
        " ORDER BY DESCRICAO"};
    s.insert(s.end(), grupos.begin(), grupos.end());
    return s;
}

const std::vector<Geometria>& GeometriaGuia() { return kGuia; }
const std::vector<Geometria>& GeometriaCertificado() { return kCertificado; }

// Compares whole names with case, and the first match wins. The result points into the table
// passed in, so it is good only as long as that table; null means the layout has no measures of
// its own.
const Geometria* ProcuraGeometria(const std::vector<Geometria>& Tabela, const std::string& Nome)
{
    for (const Geometria& g : Tabela)
        for (const char* n : g.Nomes)
            if (Nome == n)
                return &g;
    return nullptr;
}

// Runs the form modally for one note. The global reference is filled first because the layouts
// started from the form find it there.
void MostraCertificado(const NotaOrigem& Nota)
{
    F_Rel_Nota_Avulsa_Certificado_Inspecao = Create<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(nullptr, Nota);
    const Owned<TF_Rel_Nota_Avulsa_Certificado_Inspecao> form(F_Rel_Nota_Avulsa_Certificado_Inspecao.get());
    form->ShowModal();
}

}

using namespace U_Rel_Nota_Avulsa_Certificado_Inspecao;

// Builds the controls, the SQL texts and the printer's starting measures; no query is opened here.
// The note is moved into the form, which later uses its company for the parameters and its key for
// the items.
TF_Rel_Nota_Avulsa_Certificado_Inspecao::TF_Rel_Nota_Avulsa_Certificado_Inspecao(Component* AOwner, NotaOrigem Nota)
    : TF_Print_Form(AOwner, "F_Rel_Nota_Avulsa_Certificado_Inspecao"),
      RDprint1(U_Preview::PrintUiPadrao()),
      nota_(std::move(Nota))
{
    Caption = "Parâmetros de Impressão do Certificado / Guia";
    Width = 538;
    Height = 391 + kCaptionHeight;
    // Starts with the issue-date shape of the SQL; PreparaImpressao replaces it when the Nardel
    // guide is configured.
    Q_Relatorio.SQL().SetStrings(SqlRelatorio(false));
    Label4 = Rotulo(*this, "Label4", "Série", 16, 48);
    edSerie = Campo<Edit>(*this, "edSerie", 16, 64, 60, 1);
    // A starting value, like those of the degrees and copies below; FormShow overwrites all three
    // from the company's parameters.
    edSerie->SetText("1");
    Label5 = Rotulo(*this, "Label5", "Graus", 88, 48);
    edGrau1 = Campo<Edit>(*this, "edGrau1", 88, 64, 50, 2);
    edGrau1->SetText("0");
    edGrau2 = Campo<Edit>(*this, "edGrau2", 142, 64, 70, 3);
    edGrau2->SetText("GRAUS");
    Label6 = Rotulo(*this, "Label6", "Vias", 224, 48);
    edVias = Campo<NumEdit>(*this, "edVias", 224, 64, 50, 4);
    edVias->Alignment = TextAlign::Right;
    edVias->DisplayFormat = ",0";
    edVias->SetValue(3);
    Label9 = Rotulo(*this, "Label9", "Hora Lacre", 288, 48);
    Label7 = Rotulo(*this, "Label7", "Observações", 16, 232);
    Memo1 = Campo<Memo>(*this, "Memo1", 16, 248, 506, 10);
    Memo1->Height = 80;
    Memo1->Font.Name = "Courier New";
    Memo1->Font.Size = 8;  // 11 pixels
    Q_Verifica_Imprime_Dados.SQL().AddStrings({"SELECT IMPRIME_DADOS_CERTIFICADO, CODIGO_EMPRESA",
                                               "  FROM TALVO_VEN.PARAMETROS",
                                               " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // Base measures that the table rows build on. A guide print replaces lines and columns before
    // applying its row, while pitch and font stay as set here until a row names others.
    RDprint1.TamanhoQteLinhas = 44;
    RDprint1.TamanhoQteColunas = 142;
    RDprint1.TamanhoQteLPP = Seis;
    RDprint1.FonteTamanhoPadrao = S17cpp;
    RDprint1.PortaComunicacao = "LPT1";
    RDprint1.UsaGerenciadorImpr = true;
    RDprint1.OpcoesPreview.Preview = false;
    Label1 = Rotulo(*this, "Label1", "Número Lacre", 392, 48);
    Label2 = Rotulo(*this, "Label2", "Meio Transporte", 16, 144);
    Label3 = Rotulo(*this, "Label3", "Placa", 288, 144);
    edMeioTransporte = Campo<Edit>(*this, "edMeioTransporte", 16, 160, 260, 8);
    Maiusculas(*edMeioTransporte);
    edPlaca = Campo<Edit>(*this, "edPlaca", 288, 160, 100, 9);
    Maiusculas(*edPlaca);
    edNumeroLacre = Campo<Edit>(*this, "edNumeroLacre", 392, 64, 130, 6);
    Label8 = Rotulo(*this, "Label8", "Tipo Documento", 16, 336);
    rgTipoDocumento = Campo<RadioGroup>(*this, "rgTipoDocumento", 16, 350, 340, 11);
    rgTipoDocumento->Height = 36;
    rgTipoDocumento->Columns = 2;
    // The order carries meaning: B_VisualizaClick takes index 0 as the guide and the other as the
    // certificate.
    rgTipoDocumento->Items = {"Guia Trânsito", "Certificado Sanitário"};
    rgTipoDocumento->TabStop = false;
    edHoraLacre = Campo<MaskEdit>(*this, "edHoraLacre", 288, 64, 90, 5);
    // The mask keeps its colon in the text, which puts the digits at positions 0, 1, 3 and 4,
    // where HoraLacre reads them.
    edHoraLacre->EditMask = "!90:00;1;_";
    edHoraLacre->SetText("00:00");
    // Null series, degrees and copies become 1, 0 and 3, the same values the fields start with.
    // INFORMAR_NUMERO_SIF keeps its null, so FormShow has to test for it.
    Q_Parametro_Impressao.SQL().AddStrings({"SELECT /*PRG 6005*/ NVL(SERIE_CERTIFICADO, 1) SERIE,",
                                            "       NVL(GRAUS_CERTIFICADO, 0) GRAUS,",
                                            "       NVL(VIAS_CERTIFICADO, 3) VIAS,",
                                            "       INFORMAR_NUMERO_SIF",
                                            "  FROM TALVO_VEN.PARAMETROS",
                                            " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // Holds the SIF shape of the SQL as a text for PreparaImpressao to copy into Q_Relatorio,
    // which is the query opened there.
    Q_RelatorioBexaldo.SQL().SetStrings(SqlRelatorio(true));
    LblSIF = Rotulo(*this, "LblSIF", "SIF", 392, 144);
    EdtSif = Campo<Edit>(*this, "EdtSif", 392, 160, 130, 12);
    EdtSif->SetText("EdtSif");
    Label10 = Rotulo(*this, "Label10", "Estabelecimento de Origem", 16, 96);
    edtEstabelecimentoOrigem = Campo<Edit>(*this, "edtEstabelecimentoOrigem", 16, 112, 506, 7);
    Maiusculas(*edtEstabelecimentoOrigem);
    // Both buttons share one handler, which tells preview from printing by the sender.
    B_Visualiza->OnClick = [this](Component* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](Component* s) { B_VisualizaClick(s); };
}

// Turns the typed time into a fraction of a day: "08:30" is 8 * 60 + 30 = 510 minutes, divided by
// the minutes of a day, about 0.354. A blank or missing digit gives a default DateTime instead.
platform::text::DateTime TF_Rel_Nota_Avulsa_Certificado_Inspecao::HoraLacre() const
{
    const std::string t = edHoraLacre->Text();
    // Checks the length before reading, so a short text counts as incomplete. The cast is needed
    // because isdigit is undefined for negative character values.
    const auto digito = [&](std::size_t i) { return i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); };
    if (!digito(0) || !digito(1) || !digito(3) || !digito(4))
        return platform::text::DateTime();
    const int horas = (t[0] - '0') * 10 + (t[1] - '0');
    const int minutos = (t[3] - '0') * 10 + (t[4] - '0');
    return platform::text::DateTime((horas * 60 + minutos) / platform::text::kMinutesPerDay);
}

// Loads the parameters of the note's company into the fields, replacing the constructor's values
// each time the form is shown. The first query is left open, while the parameter query is closed
// at the end.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::FormShow(Component* Sender)
{
    TF_Print_Form::FormShow(Sender);
    Q_Verifica_Imprime_Dados.Close();
    Q_Verifica_Imprime_Dados.ParamByName("CODIGO_EMPRESA").SetAsFloat(nota_.CODIGO_EMPRESA);
    Q_Verifica_Imprime_Dados.Open();
    Q_Parametro_Impressao.Close();
    Q_Parametro_Impressao.ParamByName("CODIGO_EMPRESA").SetAsFloat(nota_.CODIGO_EMPRESA);
    Q_Parametro_Impressao.Open();
    edSerie->SetText(Q_Parametro_Impressao.FieldByName("SERIE").AsString());
    edGrau1->SetText(Q_Parametro_Impressao.FieldByName("GRAUS").AsString());
    edVias->SetText(Q_Parametro_Impressao.FieldByName("VIAS").AsString());
    // The SIF field appears only when the company has a parameter row and its setting is exactly
    // 1; no row, null or another number hides it.
    const bool informaSif = !Q_Parametro_Impressao.IsEmpty() &&
                            !Q_Parametro_Impressao.FieldByName("INFORMAR_NUMERO_SIF").IsNull() &&
                            Q_Parametro_Impressao.FieldByName("INFORMAR_NUMERO_SIF").AsFloat() == 1;
    EdtSif->Visible = informaSif;
    LblSIF->Visible = informaSif;
    // Cleared before the lookup so that a hidden field, or a company without a SIF, does not keep
    // the constructor's text.
    EdtSif->SetText("");
    if (informaSif) {
        // The SIF of the company the connection is on.
        Query sif("Q_Sif", "Data_Base");
        sif.SQL().AddStrings({" SELECT SIF ", "   FROM TALVO_FIS.EMPRESA ", "  WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "});
        sif.ParamByName("CODIGO_EMPRESA").SetValue(U_TALVO::EmpresaAtual());
        sif.Open();
        if (!sif.IsEmpty() && !sif.FieldByName("SIF").IsNull())
            EdtSif->SetText(sif.FieldByName("SIF").AsString());
    }
    Q_Parametro_Impressao.Close();
}

// Prepares fully before printing, so that missing items are reported before the printer is opened
// and the measures are in place when it is.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::B_VisualizaClick(Component* Sender)
{
    // No document type is preselected here, so a click without a choice ends with a message and
    // leaves query and printer untouched.
    if (rgTipoDocumento->ItemIndex() < 0) {
        MessageDlg(kInformeTipo, MsgDlgType::Information, mbOK);
        return;
    }
    const bool guia = rgTipoDocumento->ItemIndex() == 0;
    PreparaImpressao(guia, U_ImpressaoExportacoes::NomeConfigurado(guia ? kColunaGuia : kColunaCertificado),
                     Sender == B_Visualiza);
    Imprime(guia ? &TF_Rel_Nota_Avulsa_Certificado_Inspecao::ExecutaImpressaoGuia
                 : &TF_Rel_Nota_Avulsa_Certificado_Inspecao::ExecutaImpressaoCertificado);
}

// Picks the SQL, loads the note's items, then sets preview and page size. The query also demands
// SITUACAO 'I', so a note in another state comes back empty and ends in the message and abort like
// one without items.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::PreparaImpressao(bool Guia, const std::string& Layout, bool Previa)
{
    // The Nardel guide's query serves the certificate too when that guide is the configured one.
    if ((Guia ? Layout : U_ImpressaoExportacoes::NomeConfigurado(kColunaGuia)) == kGuiaNardel)
        Q_Relatorio.SQL().Assign(Q_RelatorioBexaldo.SQL());
    Q_Relatorio.Close();
    Q_Relatorio.ParamByName("NOTA_SAIDA").SetAsFloat(nota_.SEQUENCIAL_NOTA_SAIDA);
    Q_Relatorio.Open();
    if (Q_Relatorio.IsEmpty()) {
        MessageDlg(kSemProdutos, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    RDprint1.OpcoesPreview.Preview = Previa;
    if (Guia) {
        // Reset on every guide print, because the constructor sets 142 columns and an earlier
        // certificate may have left its own size. A row with 51 lines and 0 columns then prints at
        // 51 by 136.
        RDprint1.TamanhoQteLinhas = 44;
        RDprint1.TamanhoQteColunas = 136;
        AplicaGeometriaGuia(Layout);
    } else {
        AplicaGeometriaCertificado(Layout);
    }
}

// A guide without a row keeps the 44 by 136 set just before.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::AplicaGeometriaGuia(const std::string& Nome)
{
    const Geometria* g = ProcuraGeometria(kGuia, Nome);
    if (!g)
        return;
    // Asked only for the layouts that depend on it, sparing the others a query. It must come
    // before Aplica, which picks the measures by the flag.
    if (EscolheComestivel(Nome))
        layout_comestivel = VerificaProdutoComestivelNaoComestivel();
    Aplica(RDprint1, *g, layout_comestivel != 0);
}

// Passes false for the edible choice, as no certificate row carries a second set of measures.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::AplicaGeometriaCertificado(const std::string& Nome)
{
    const Geometria* g = ProcuraGeometria(kCertificado, Nome);
    if (g)
        Aplica(RDprint1, *g, false);
    else
        RDprint1.TamanhoQteLinhas = 44;
}

// Wraps either layout in the same job. Size and preview must already be set when it is called. The
// guard is created once the job is open, so it is in scope if the layout throws and Fechar is not
// reached.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::Imprime(void (TF_Rel_Nota_Avulsa_Certificado_Inspecao::*Executa)())
{
    RDprint1.Abrir();
    const JobGuard guarda(RDprint1);
    (this->*Executa)();
    RDprint1.Fechar();
}

// The callback captures nothing and reaches the form through the global reference. It looks the
// configured name up again instead of receiving the one used for the page size.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ExecutaImpressaoCertificado()
{
    U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::Certificado, [] {
        U_ImpressaoExportacoes::ExecutaExportacao(U_ImpressaoExportacoes::NomeConfigurado(kColunaCertificado),
                                                  &F_Rel_Nota_Avulsa_Certificado_Inspecao);
    });
}

// Same path as the certificate, but with the guide's caller value and the guide's configured
// layout.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ExecutaImpressaoGuia()
{
    U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::Guia, [] {
        U_ImpressaoExportacoes::ExecutaExportacao(U_ImpressaoExportacoes::NomeConfigurado(kColunaGuia),
                                                  &F_Rel_Nota_Avulsa_Certificado_Inspecao);
    });
}

int TF_Rel_Nota_Avulsa_Certificado_Inspecao::VerificaProdutoComestivelNaoComestivel()
{
    return ComestivelNota("/*PRG#8939*/", nota_.SEQUENCIAL_NOTA_SAIDA);
}

// Returns the COMESTIVEL value of the note's products, with null read as 0. Items whose code
// matches no product are dropped by the join, so a note made only of such items counts as empty
// and ends in the message and abort.
int U_Rel_Nota_Avulsa_Certificado_Inspecao::ComestivelNota(const std::string& Etiqueta, double SequencialNota)
{
    Query q("Q_Comestivel", "Data_Base");
    q.SQL().Add("SELECT " + Etiqueta + (Etiqueta.empty() ? "" : " ") + "DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ");
    q.SQL().AddStrings({
                        "  FROM TALVO_MAT.NOTA_SAIDA NOTA, ",
                        "       TALVO_MAT.ITEM_NOTA_SERVICO ITEM, ",
                        "       TALVO_VEN.PRODUTO PROD ",
                        " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA ",
                        "   AND ITEM.CODIGO_PRODUTO        = PROD.CODIGO_PRODUTO ",
                        // The note by its key: numbers repeat from one company to the next.
                        "   AND NOTA.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA "});
    q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(SequencialNota);
    q.Open();
    if (q.IsEmpty()) {
        MessageDlg(kSemProdutos, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    return q.FieldByName("COMESTIVEL").AsInteger();
}
