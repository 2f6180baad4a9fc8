/*
 * Prints the Quessa loose invoice on a page of 69 lines, with a layout that changes by company.
 * IniciaNota reads the company's parameters for each note and sets saida_ and ipi_, which the
 * header, the item columns and the footer then follow. Rodape prints the totals and ends with
 * Icms, which fills the lines from 57 with either a transport-service block or a table of ICMS
 * rows. Icms may also move linha_observacoes_, so Rodape must run before ObservacoesAdicionais.
 * MarcaImpressa sends the database block that records the printed number.
 */
#include "printouts/U_Impressao_Nota_Avulsa_Quessa.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaAvulsaFormulario.h"

namespace U_Impressao_Nota_Avulsa_Quessa {

using namespace U_ImpressaoNotaAvulsaFormulario;
using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;
using platform::text::Utf8Length;

namespace {

constexpr const char* kResponsavelIcms = "ICMS RETIDO PELO TOMADOR DO SERVICO, RESPONSAVEL PELO RECOLHIMENTO";

// No table of header positions or boxes is given here, because Cabecalho and Rodape place them in
// code: some columns, and whether a value is shown, depend on the note and the company.
const Parametros kParametros = [] {
    Parametros p;
    p.consultas.nome_com_codigo = true;
    p.consultas.propriedade_produtor = true;
    p.consultas.substituicao = true;
    p.geometria = false;
    p.linhas = 69;
    p.dialogo = true;
    p.preview = true;
    p.setup = false;
    p.numero_na_marcacao = true;
    p.capacidade = 14;
    p.primeira_linha = 28;
    p.linha_continuacao = 26;
    p.salto_transportar = 1;
    p.avanca_linha = true;
    p.largura_descricao = 53;
    p.coluna_descricao = 15;
    p.pecas_descricao = 4;
    p.coluna_observacao = 15;
    const char* seis = "******";
    p.asteriscos = {{45, 26, seis}, {45, 60, seis}, {45, 90, seis}, {45, 120, seis}, {45, 148, seis},
                    {47, 26, seis}, {47, 60, seis}, {47, 90, seis}, {47, 120, seis}, {47, 148, seis},
                    {50, 9, "****************"}, {50, 94, "**"}, {50, 103, "********"}, {50, 138, "********"},
                    {52, 9, "****************"}, {52, 79, "****************"}, {52, 122, "***"},
                    {52, 138, "*********"},
                    {54, 20, "***"}, {54, 34, "*****"}, {54, 130, "*******"}, {54, 152, "*******"}};
    p.coluna_transporte = 10;
    p.texto_transporte = KitImpressao::kDeTransporte;
    return p;
}();

// Padding on the left makes the decimals of a column line up. An amount of 1234.5 with two
// decimals and a thousands separator takes eight characters, so a width of 10 puts two blanks
// before it.
std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return KitImpressao::AlinhaTextoDireita(FormatFloat(Mascara, Valor), Largura);
}

class Quessa : public Formulario {
public:
    using Formulario::Formulario;

private:
    // The query object serves just to join the lines into one text; it is never opened here, and
    // :SEQ_NOTA is left for whoever runs the statement. Rows with unit '0' come back with quantity
    // and unit price 0 but keep their total. The aliases must stay, since LinhaItem reads the
    // fields by these names.
    std::string ConsultaItens() const override
    {
        Query q;
        q.SQL().AddStrings({"SELECT TO_CHAR(CODIGO_PRODUTO, '9999999') CODIGO_PRODUTO, DESCRICAO, ",
                            "DECODE(CODIGO_UNIDADE_MEDIDA,'0',0,QUANTIDADE) QUANTIDADE, PESO, ",
                            "(CASE WHEN (CODIGO_UNIDADE_MEDIDA <> '0') THEN VALOR_UNITARIO ELSE 0 END) VALOR_UNITARIO, ",
                            "VALOR_TOTAL, INSS, IRRF, IPI, ICMS, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_UNIDADE_MEDIDA, IPI_VALOR ",
                            "FROM TALVO_MAT.ITEM_NOTA_SERVICO ", "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA ",
                            "ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO"});
        return q.SQL().Text();
    }

    bool Numera() override { return !U_ImpressaoNotaAvulsa::FormularioControlado(); }

    // Runs for each note, because notes of different companies may have different parameters.
    void IniciaNota() override
    {
        Query q("Q_Parametros", "Data_Base");
        q.SQL().Add("SELECT IMPRIME_TIPO_NOTA, IMPRIME_IPI_NOTA FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
        q.ParamByName("CODIGO_EMPRESA").SetAsFloat(Numero("CODIGO_EMPRESA"));
        q.Open();
        // A company without a parameter row counts as type 0 and without IPI, so it gets neither
        // the mark nor the extra columns. The end test comes first so that no field is read from
        // an empty result.
        const double tipo = q.Eof() ? 0 : q.FieldByName("IMPRIME_TIPO_NOTA").AsFloat();
        saida_ = tipo == 1 || tipo == 3;
        ipi_ = !q.Eof() && q.FieldByName("IMPRIME_IPI_NOTA").AsFloat() == 1;
        // Put back on each note: Icms may have moved it to 62 for the note before.
        linha_observacoes_ = 61;
    }

    // The flag passed in is ignored, so the header is the same whatever its value.
    void Cabecalho(bool) override
    {
        // Empty values are skipped, so nothing is sent to the printer for them.
        const auto coloca = [&](int Linha, int Coluna, const std::string& Valor) {
            if (!Valor.empty())
                P_.Imp(Linha, Coluna, Valor);
        };
        if (saida_)
            P_.Imp(8, 105, "XX");
        // The mask fills with zeros to six digits: 1234 prints as 001234.
        P_.ImpF(7, 148, FormatFloat("000000", numero_), {expandido});
        P_.ImpF(14, 5, KitImpressao::Copy(Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40), {comp17});
        coloca(14, 48, Texto("CODIGO_NATUREZA_OPERACAO"));
        coloca(17, 5, Texto("NOME_CLIENTE"));
        coloca(17, 115, documento_);
        coloca(17, 150, Texto("DATA_EMISSAO"));
        coloca(19, 5, Texto("ENDERECO_CLIENTE"));
        coloca(19, 85, Texto("BAIRRO_CLIENTE"));
        coloca(19, 128, Texto("CEP_CLIENTE"));
        coloca(19, 150, Texto("DATA_SAIDA"));
        coloca(21, 5, Texto("CIDADE_CLIENTE"));
        coloca(21, 70, Texto("FONE_CLIENTE"));
        coloca(21, 98, Texto("UF_CLIENTE"));
        // A client of type F without a rural property is shown as exempt, even if a registration
        // is on file. With a property, or for another type, the registration itself is printed,
        // and an empty one leaves the box blank.
        const bool isento = Texto("TIPO_PESSOA") == "F" && Q_->FieldByName("ID_PROPRIEDADE_RURAL").IsNull();
        coloca(21, 120, isento ? "ISENTO" : Texto("INSCRICAO_CLIENTE"));
    }

    // Products and services are not told apart here: each row takes the same path and adds to the
    // one total, in cents. The columns are printed before the description, while linha_ is still
    // the item's first line.
    void Item() override
    {
        ++linhas_formulario_;
        LinhaItem();
        total_ += platform::text::ToCents(ValorItem("VALOR_TOTAL"));
        Descricao();
    }

    // Every row counts one line.
    int LinhasContadas() const override { return 1; }

    // ipi_ picks one of two sets of start columns. With IPI the columns after the code move left,
    // the weight from 77 to 70 and the ICMS rate from 159 to 142, which frees columns 148 and 154
    // for the IPI rate and amount.
    void LinhaItem() override
    {
        const platform::db::Query& I = ItemAtual();
        // The columns with IPI and without it.
        const int c[8] = {5, ipi_ ? 70 : 77, ipi_ ? 86 : 92, ipi_ ? 92 : 97, ipi_ ? 95 : 105,
                          ipi_ ? 103 : 121, ipi_ ? 127 : 147, ipi_ ? 142 : 159};
        P_.Imp(linha_, c[0], KitImpressao::AlinhaTextoDireita(I.FieldByName("CODIGO_PRODUTO").AsString(), 7));
        P_.Imp(linha_, c[1], Direita("#,###,###.000", ValorItem("PESO"), 12));
        P_.Imp(linha_, c[2], I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
        // Three characters are the most that fit: with IPI the unit starts at column 92 and the
        // quantity at 95.
        P_.Imp(linha_, c[3], KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
        P_.Imp(linha_, c[4], Direita("00#.###", ValorItem("QUANTIDADE"), 7));
        P_.Imp(linha_, c[5], Direita("###,###,##0.00", ValorItem("VALOR_UNITARIO"), 10));
        P_.Imp(linha_, c[6], Direita("###,###,##0.00", ValorItem("VALOR_TOTAL"), 10));
        P_.Imp(linha_, c[7], FormatFloat("##0.00", ValorItem("ICMS")));
        if (ipi_) {
            P_.Imp(linha_, 148, FormatFloat("##0.00", ValorItem("IPI")));
            P_.Imp(linha_, 154, U_TALVO::AlinhaDireita(FormatFloat("##0.00", ValorItem("IPI_VALOR")), 8));
        }
    }

    // ObservacoesAdicionais also calls this directly, so a change of position here applies there
    // as well.
    void NumeroRodape() override { P_.ImpF(68, 107, FormatFloat("000000", numero_), {expandido}); }

    void Corpo() override
    {
        const std::string texto = U_TALVO::JuntaLinhas(Texto("OBSERVACOES_CORPO"));
        if (Utf8Length(texto) <= 120) {
            if (!texto.empty())
                P_.Imp(41, 9, texto);
            return;
        }
        P_.Imp(41, 9, KitImpressao::Copy(texto, 1, 150));
        if (Utf8Length(texto) > 150)
            P_.Imp(42, 9, KitImpressao::Copy(texto, 151, 300));
    }

    void Rodape() override
    {
        // With an ICMS-ST base the ICMS boxes show zero, unless the company is a soap factory.
        const bool zera = Numero("BASE_ICMS_SUBSTITUICAO") > 0 &&
                          U_TALVO::RamoAtividadeEmpresa(Numero("CODIGO_EMPRESA")) != "SOAP";
        // The two boxes in this column move four columns left on the IPI layout.
        const int coluna_ipi = ipi_ ? 116 : 120;
        // The zeroing touches just the note's own ICMS base and tax; the substitution base and tax
        // beside them print their real values either way.
        P_.Imp(45, 26, zera ? "0,00" : Dinheiro("BASE_ICMS"));
        P_.Imp(45, 60, zera ? "0,00" : Dinheiro("IMPOSTO_ICMS"));
        P_.Imp(45, 85, Dinheiro("BASE_ICMS_SUBSTITUICAO"));
        P_.Imp(45, coluna_ipi, Dinheiro("IMPOSTO_ICMS_SUBSTITUICAO"));
        P_.Imp(45, 148, Dinheiro("TOTAL_PRODUTOS"));
        P_.Imp(47, 26, Dinheiro("FRETE"));
        P_.Imp(47, 60, "0,00");
        P_.Imp(47, 85, Dinheiro("DESPESAS_ACESSORIAS"));
        P_.Imp(47, coluna_ipi, Dinheiro("VALOR_TOTAL_IPI"));
        P_.Imp(47, 148, Dinheiro("VALOR_TOTAL"));
        Caixas({{50, 9, "RAZAO_SOCIAL_TRANSPORTADORA", Caixa::Tipo::Texto},
                {50, 94, "TIPO_FRETE", Caixa::Tipo::Texto},
                {50, 138, "CGC_TRANSPORTADORA", Caixa::Tipo::Texto},
                {52, 9, "ENDERECO_TRANSPORTADORA", Caixa::Tipo::Texto},
                {52, 79, "CIDADE_TRANSPORTADORA", Caixa::Tipo::Texto},
                {52, 122, "UF_TRANSPORTADORA", Caixa::Tipo::Texto},
                {52, 138, "INSCRICAO_ESTADUAL_TRANSP", Caixa::Tipo::Texto},
                {54, 20, "QUANTIDADE_VOLUMES", Caixa::Tipo::Texto},
                {54, 34, "ESPECIE_VOLUMES", Caixa::Tipo::Texto},
                {54, 130, "PESO_BRUTO", Caixa::Tipo::Peso},
                {54, 152, "PESO_LIQUIDO", Caixa::Tipo::Peso}});
        // Kept out of the list above because the plate needs its own print style. The test avoids
        // sending an empty text.
        if (!Texto("PLACA_VEICULO").empty())
            P_.ImpF(50, 103, Texto("PLACA_VEICULO"), {comp12});
        Icms();
    }

    // The ICMS rows, or the transport-service block when the company's freight parameters ask for it.
    void Icms()
    {
        Query parametros("Q_ParametrosFrete", "Data_Base");
        parametros.SQL().Add("select percentual_base, imprime_frete_nota from talvo_ven.parametros where codigo_empresa = :codigo_empresa");
        parametros.ParamByName("codigo_empresa").SetAsFloat(Numero("CODIGO_EMPRESA"));
        parametros.Open();
        // With no parameter row the percentage is 0, so the condition below fails on its first
        // half and imprime_frete_nota is not read from an empty result.
        const double percentual = parametros.Eof() ? 0 : parametros.FieldByName("percentual_base").AsFloat();
        if (percentual > 0 && parametros.FieldByName("imprime_frete_nota").AsFloat() == 1) {
            const double frete = Numero("FRETE");
            // The ICMS is worked out in two steps. A freight of 1000.00 with a base of 80 percent
            // gives a base of 800.00, and a rate of 12 percent on that base gives 96.00 to be
            // withheld.
            const double base = platform::text::PercentOf(frete, percentual);
            // The amounts are padded to 12 characters and the three labels below are all 29
            // characters long, so the figures end in the same column. A changed label must keep
            // that length.
            const auto valor = [](double V) { return U_TALVO::AlinhaDireita(FormatFloat("#,###,##0.00", V), 12); };
            P_.Imp(57, 10, "SERVICO DE TRANSPORTE(CONV.ICMS No 25/90 CLAUSULA 2a)");
            P_.Imp(58, 10, "VALOR DA PRESTACAO R$        " + valor(frete));
            P_.Imp(59, 10, "BASE DE CALCULO    R$        " + valor(base));
            P_.Imp(60, 10, "ICMS A SER RETIDO  R$        " + valor(platform::text::PercentOf(base, Numero("aliquota_frete"))));
            P_.Imp(61, 10, kResponsavelIcms);
            linha_observacoes_ = 62;
            return;
        }
        // The headings are printed before the query runs, so they appear even when the note has no
        // matching tax row.
        P_.Imp(57, 10, "Nat. Op. Base Calculo dos PRODUTOS   Valor do ICMS PRODUTOS  Aliquota");
        Query q("Q_ResumoIcms", "Data_Base");
        // DISTINCT works on the operation code after TRUNC has dropped its decimals: codes 5102.01
        // and 5102.02 with the same base, rate, tax and observation give one line.
        q.SQL().AddStrings({"SELECT DISTINCT TRUNC(CODIGO_NATUREZA_OPERACAO) CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, ",
                            "IMPOSTO_DEBITADO, SUBSTR(OBSERVACOES,1,20) OBSERVACAO FROM TALVO_FIS.TRIBUTACAO_SAIDA ",
                            "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND CODIGO_TIPO_IMPOSTO = 1 ",
                            "AND CODIGO_TIPO_TRIBUTACAO = 1"});
        q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
        q.Open();
        const auto dinheiro = [&](const char* Campo) {
            return U_TALVO::AlinhaDireita(FormatFloat("#,###,##0.00", q.FieldByName(Campo).AsFloat()), 12);
        };
        for (int linha = 58; !q.Eof(); q.Next(), ++linha) {
            P_.Imp(linha, 10, U_TALVO::AlinhaDireita(q.FieldByName("CODIGO_NATUREZA_OPERACAO").AsString(), 7));
            P_.Imp(linha, 19, dinheiro("BASE_CALCULO"));
            P_.Imp(linha, 32, U_TALVO::AlinhaEsquerda(q.FieldByName("OBSERVACAO").AsString(), 22));
            P_.Imp(linha, 57, dinheiro("IMPOSTO_DEBITADO"));
            P_.Imp(linha, 74, FormatFloat("##0.00", q.FieldByName("ALIQUOTA").AsFloat()));
        }
    }

    // The additional observations and the closing lines below them.
    void ObservacoesAdicionais() override
    {
        int linha = 61;
        if (!Q_->FieldByName("OBSERVACOES_ADICIONAIS").IsNull()) {
            const std::string texto = U_TALVO::JuntaLinhas(Texto("OBSERVACOES_ADICIONAIS"));
            for (int peca = 0; peca < 4 && Utf8Length(texto) > peca * 80; ++peca)
                P_.Imp(linha = linha_observacoes_ + peca, 1, KitImpressao::Copy(texto, peca * 80 + 1, 80));
        }
        // A SUM without grouping returns a row even when nothing matches. The outer condition
        // removes that row when the tax is null or zero, so the end test below really means there
        // is nothing to print. The company test inside the statement limits the line to company 6.
        Query base("Q_BaseIcms", "Data_Base");
        base.SQL().AddStrings({"SELECT * FROM(SELECT SUM(base_calculo) base_calculo, SUM(t.imposto_debitado) imposto_debitado ",
                               "FROM talvo_mat.nota_saida n, talvo_fis.tributacao_saida t ",
                               "WHERE n.sequencial_nota_saida = t.sequencial_nota_saida AND t.codigo_tipo_imposto = 1 ",
                               "AND n.codigo_empresa = 6 AND n.sequencial_nota_saida = :sequencial_nota_saida )",
                               "WHERE imposto_debitado > 0"});
        base.ParamByName("sequencial_nota_saida").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
        base.Open();
        if (!base.Eof())
            P_.Imp(++linha, 10, "BASE ICMS(R$ " + FormatFloat("##,###,##0.00", base.FieldByName("base_calculo").AsFloat()) + ")");
        // Follows directly on the line above, whichever that was, so its place varies with the
        // length of the observations and with the ICMS base line.
        P_.Imp(++linha, 10, kCanhoto);
        NumeroRodape();
        if (Numero("CODIGO_EMPRESA") == 60)
            P_.Imp(69, 115, "Pedido No. - " + Texto("SEQUENCIAL_PEDIDO"));
    }

    // The note's number, titles and the company's sequence (never lowered), committed.
    void MarcaImpressa() override
    {
        // com_numero goes together with the binding of :nota below: the text of the block and the
        // parameters set on it have to match, and all three values must be bound before ExecSQL.
        U_ImpressaoNotaAvulsa::Marcacao m;
        m.com_numero = true;
        Query bloco("Q_Impressa", "Data_Base");
        for (const std::string& linha : U_ImpressaoNotaAvulsa::LinhasMarcacao(m)) bloco.SQL().Add(linha);
        bloco.ParamByName("nota").SetAsFloat(numero_);
        bloco.ParamByName("empresa").SetAsFloat(Numero("CODIGO_EMPRESA"));
        bloco.ParamByName("sequencial_nota_saida").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
        bloco.ExecSQL();
    }

    // Both are set by IniciaNota. ipi_ is read by LinhaItem and by Rodape, so the item columns and
    // the footer of a note follow the same layout.
    bool saida_ = false, ipi_ = false;
    // The additional observations' first line: below the transport-service block when it takes line 61.
    int linha_observacoes_ = 61;
};

}

// A new object for each call, with Impressora dereferenced straight away, so it must not be null.
void ImprimeNotaAvulsaQuessa(Componente* Dono, TRDprint* Impressora) { Quessa(Dono, *Impressora, kParametros).Executa(); }

}

EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_quessa, U_Impressao_Nota_Avulsa_Quessa::ImprimeNotaAvulsaQuessa)
