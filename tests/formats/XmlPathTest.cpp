// Finding elements of the standard data files by path.
#include "formats/XmlPath.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Checks how elements are found by a slash-separated path, how an element's own path is told, and
// how files are loaded with their errors and encodings. The fixture writes this sample to disk and
// loads it through XmlLoadFile, so the path tests see the tree as that loader builds it. The
// sample's shape matters: the first recipe has neither id nor author, and another author stands
// outside the recipes, so a search that stops too early or ignores the parents gives a wrong
// answer. The remaining tests build or load documents of their own.
const char* const Sample = R"(<?xml version="1.0" encoding="UTF-8"?>
<entities>
  <name>178 блюд</name>
  <author>top-level author, not inside a recipe</author>
  <recipe>
    <number>1</number>
  </recipe>
  <recipe id="7">
    <number>2</number>
    <author><namesh>Сб.</namesh></author>
    <ingredient><product><ed_izmer>г</ed_izmer></product></ingredient>
  </recipe>
  <plans><planStr day="1"/></plans>
</entities>
)";

class XmlPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = env.file(QStringLiteral("sample.xml"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Sample);
        f.close();
        // A failed assertion in SetUp keeps the test body from running, so the tests can rely on a
        // loaded document.
        ASSERT_TRUE(XmlLoadFile(doc, path));
        root = doc.document_element();
    }
    TestEnvironment env;
    pugi::xml_document doc;
    // A handle into doc that owns nothing; it is valid only while doc lives and is not loaded
    // again.
    pugi::xml_node root;
};

TEST_F(XmlPathTest, FindsFirstElementWithExactPath)
{
    // The path names the starting element too, so the root is found by its own name, not by an
    // empty path.
    EXPECT_EQ(XmlNodeByPath(root, QStringLiteral("entities")), root);

    // The first recipe has no author, so the search must go on to the second one; the author
    // directly under entities has the path entities/author and does not match.
    const pugi::xml_node author = XmlNodeByPath(root, QStringLiteral("entities/recipe/author"));
    ASSERT_TRUE(author);
    // The text stands in the nested namesh element, so XmlText must reach below the element it is
    // given.
    EXPECT_EQ(XmlText(author), QStringLiteral("Сб."));

    EXPECT_EQ(XmlText(XmlNodeByPath(root, QStringLiteral("entities/recipe/number"))), QStringLiteral("1"));
    EXPECT_EQ(QString::fromUtf8(
                  XmlNodeByPath(root, QStringLiteral("entities/recipe/ingredient/product/ed_izmer")).child_value()),
        QStringLiteral("г"));
    // An element without children or attributes is still found itself.
    EXPECT_TRUE(XmlNodeByPath(root, QStringLiteral("entities/plans/planStr")));

    // Starting inside the second recipe finds its own number only.
    const pugi::xml_node second = root.find_child_by_attribute("recipe", "id", "7");
    // The path is still written from the document's root although the search starts lower; the
    // result is 2, not the 1 of the first recipe.
    EXPECT_EQ(XmlText(XmlNodeByPath(second, QStringLiteral("entities/recipe/number"))), QStringLiteral("2"));
}

TEST_F(XmlPathTest, AttributePartAsksForElementWithThatAttribute)
{
    // The last part picks an element, not an attribute: the result is the recipe that carries id,
    // here the second.
    EXPECT_EQ(
        XmlNodeByPath(root, QStringLiteral("entities/recipe/@id")), root.find_child_by_attribute("recipe", "id", "7"));
    EXPECT_FALSE(XmlNodeByPath(root, QStringLiteral("entities/recipe/@missing")));
}

TEST_F(XmlPathTest, NonMatchingPathsFindNothing)
{
    // Matching is literal: a leading or trailing slash, another letter case, a path that does not
    // begin at the root, or an empty path each give a null node.
    for (const char* path :
        { "/entities/recipe", "Entities/recipe", "entities/recipe/", "entities/nothing", "recipe", "" })
        EXPECT_FALSE(XmlNodeByPath(root, QString::fromUtf8(path))) << path;
    EXPECT_FALSE(XmlNodeByPath(pugi::xml_node(), QStringLiteral("entities")));
}

TEST_F(XmlPathTest, IndentationIsNotAChildNode)
{
    // The title is read as the first child of the root: indentation must not stand before it.
    EXPECT_STREQ(root.first_child().name(), "name");
}

TEST_F(XmlPathTest, PathOfElements)
{
    EXPECT_EQ(XmlNodePath(root), QStringLiteral("entities"));
    EXPECT_EQ(XmlNodePath(root.child("recipe").child("number")), QStringLiteral("entities/recipe/number"));
    // A null node has an empty path, the same answer as for an element that lies too deep.
    EXPECT_EQ(XmlNodePath(pugi::xml_node()), QString());
}

TEST(XmlPathDepth, ElementTooDeepHasNoPathAndSearchDoesNotOverflow)
{
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("entities");
    pugi::xml_node at1999;
    // entities is the first element, so the node added at depth 1999 is the 2000th on its path and
    // still has one; its child, the 2001st, gets an empty path. The chain goes on to 5001
    // elements, well past that limit.
    for (int depth = 1; depth <= 5000; ++depth) {
        node = node.append_child("e");
        if (depth == 1999)
            at1999 = node;
    }
    EXPECT_FALSE(XmlNodePath(at1999).isEmpty());
    EXPECT_TRUE(XmlNodePath(at1999.first_child()).isEmpty());
    // Nothing in the chain matches, so the search must end with a null node instead of recursing
    // until the stack runs out.
    EXPECT_FALSE(XmlNodeByPath(doc.document_element(), QStringLiteral("entities/missing")));
}

TEST(XmlHasAttributesTest, TellsElementsWithAttributes)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<entities><a x=\"1\"/><b/></entities>"));
    EXPECT_TRUE(XmlHasAttributes(doc.document_element().child("a")));
    EXPECT_FALSE(XmlHasAttributes(doc.document_element().child("b")));
    EXPECT_FALSE(XmlHasAttributes(pugi::xml_node()));
}

TEST(XmlLoadFileTest, ReportsMissingAndBrokenFiles)
{
    TestEnvironment env;
    pugi::xml_document doc;
    QString error;
    EXPECT_FALSE(XmlLoadFile(doc, env.file(QStringLiteral("absent.xml")), &error));
    EXPECT_FALSE(error.isEmpty());
    // An empty file name is a failure as well, not an empty document.
    EXPECT_FALSE(XmlLoadFile(doc, QString(), &error));
    QFile f(env.file(QStringLiteral("broken.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<entities>\n<a>\n</entities>");
    f.close();
    int code = 0;
    EXPECT_FALSE(XmlLoadFile(doc, f.fileName(), &error, &code));
    // In Russian, with the line where the parser stopped.
    EXPECT_EQ(error, QStringLiteral("закрывающий тег не соответствует открывающему или файл оборван (строка 3)"));
    // The optional last argument receives pugixml's own status, so a caller can tell the kind of
    // failure without reading the translated text.
    EXPECT_EQ(code, pugi::status_end_element_mismatch);
}

TEST(XmlLoadFileTest, ReadsTheEncodingTheDeclarationNames)
{
    TestEnvironment env;
    // The windows-1251 row holds one byte per letter and must give the same title as the UTF-8
    // rows. Without a declaration the bytes are read as UTF-8, while an encoding name that is not
    // known makes the load fail.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        { "windows-1251",
            QByteArray("<?xml version=\"1.0\" "
                       "encoding=\"windows-1251\"?><entities><name>\xd1\xe1\xee\xf0\xed\xe8\xea</name></entities>"),
            true },
        { "utf-8",
            QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><entities><name>Сборник</name></entities>").toUtf8(),
            true },
        { "no declaration", QStringLiteral("<entities><name>Сборник</name></entities>").toUtf8(), true },
        { "unknown encoding", QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such\"?><entities/>"), false },
    };
    for (const Case& c : cases) {
        QFile f(env.file(QStringLiteral("file.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing flushes the buffered bytes, so the loader sees the whole file; the next row
        // writes over the same name.
        f.close();
        pugi::xml_document doc;
        QString error;
        EXPECT_EQ(XmlLoadFile(doc, f.fileName(), &error), c.loads) << c.name << ": " << error.toStdString();
        if (c.loads) {
            EXPECT_EQ(XmlText(doc.document_element().first_child()), QStringLiteral("Сборник")) << c.name;
        }
    }
}

} // namespace
