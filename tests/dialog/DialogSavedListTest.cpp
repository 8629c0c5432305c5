// The saved-list mode and the properties of one device, as a user works with them through the release DLL.
#include "dialog/DialogFixture.h"

#include <commctrl.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

#include "lab/Printer.h"
#include "platform/Handle.h"
#include "platform/Module.h"
#include "platform/window/DeviceContext.h"

namespace dialog {
namespace {

namespace fs = std::filesystem;
using driver::Click;
using driver::WaitForDialog;
using e2e::ReadDocument;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

using Fields = std::vector<std::pair<std::string, std::string>>;

// These are zero-based subitem indexes: the same numbers go to ListView_GetSubItemRect and to the
// dialog's own cell, column and header calls.
constexpr int kNameColumn = 2;
constexpr int kAddressColumn = 3;

// Writes the fields in the order given, inside one element called name. The texts go in unescaped,
// so a caller must not pass an angle bracket or an ampersand.
std::string Device(const Fields& fields, const std::string& name = "device") {
    std::string markup = '<' + name + '>';
    for (const auto& [field, text] : fields) {
        markup += '<' + field + '>' + text + "</" + field + '>';
    }
    return markup + "</" + name + '>';
}

// As the device would have been saved long ago, with the user's own texts.
std::string SavedPrinter(const lab::Printer& printer, const std::string& user) {
    // A saved list holds the address as bare digits: 00:00:5E:00:53:14 becomes 00005E005314. The
    // tests that write their devices by hand use the same form.
    std::string mac = printer.Mac();
    std::erase(mac, ':');
    // The user suffix ends up in each free text, so a test can tell whose texts survived. The old
    // name differs from the name a printer reports, which makes a refresh visible in the name
    // column.
    return Device({{"devicename", "old name " + user},
                   {"iotype", "Network"},
                   {"ipaddress", printer.Address()},
                   {"macaddress", mac},
                   {"comment", "comment " + user},
                   {"userlocation", "room " + user}});
}

// Printers with a picture of themselves: a red square.
std::vector<lab::Printer> PicturedPrinters(std::vector<lab::PrinterDescription> descriptions) {
    for (lab::PrinterDescription& description : descriptions) {
        // The file name here, the path given to Serve below and the path counted by
        // PictureRequests belong together. Changing one of them alone breaks the picture tests.
        description.objects.push_back("1.3.6.1.4.1.587.11.5.11.64.1.2.1.9.1 text x1.gif");
        description.web = "http";
    }
    std::vector<lab::Printer> printers = lab::Printer::StartAll(descriptions);
    // The image is written to standard output and taken from there, once for all the printers. The
    // palette of a GIF keeps the red exact, which the strict comparison in ShowsRedPicture relies
    // on.
    const std::string picture = lab::Output({"convert", "-size", "40x40", "xc:red", "gif:-"});
    for (const lab::Printer& printer : printers) {
        printer.Serve("/images/x1.gif", {.body = picture});
    }
    return printers;
}

int PictureRequests(const lab::Printer& printer) {
    // Held in a local, so that begin and end come from the same vector.
    const std::vector<lab::WebRequest> requests = printer.WebRequests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const lab::WebRequest& request) {
        return request.path == "/images/x1.gif";
    }));
}

// The cached pictures, relative to the folder of all of them.
lab::Strings PictureFiles() {
    lab::Strings files;
    std::error_code error;
    // With the error code, a folder that does not exist yet gives an empty range and so an empty
    // result, not an exception.
    for (const auto& entry : fs::recursive_directory_iterator(e2e::NarvFolder(), error)) {
        if (entry.path().filename() == "Image.gif") {
            // The result has the form folder, printer address, Image.gif, joined by backslashes,
            // which is what the test of folder names compares with.
            files.push_back(platform::Encode(fs::relative(entry.path(), e2e::NarvFolder()).wstring(), CP_UTF8));
        }
    }
    return files;
}

// Waits for the properties dialog, and tells whether it shows the device's picture.
bool ShowsRedPicture(HWND& properties) {
    // The handle goes back to the caller, which needs it to read the fields and to close the
    // dialog.
    properties = WaitForDialog(IDC_PROPERTIES_PICTURE);
    // The color must match exactly, so a missing picture, or a blue one left in the cache, gives
    // false.
    return driver::PixelAt(driver::Control(properties, IDC_PROPERTIES_PICTURE), {90, 53}) == RGB(255, 0, 0);
}

void AnswerPopup(bool yes) {
    // Call this only after the action that opens the popup, since it waits for the popup to
    // appear.
    const HWND popup = WaitForDialog(IDC_POPUP_MESSAGE);
    Click(popup, yes ? IDC_POPUP_OK : IDC_POPUP_CANCEL);
}

// Each test gets an application name of its own and, through it, a list file of its own. A test
// fills the file with Store before it opens the dialog, and reads it with Saved once the dialog
// has ended.
class SavedListDialog : public testing::Test {
protected:
    std::wstring Options(const std::string& more = {}) const {
        // The extra options land inside the option element, so a test can add a setting or a whole
        // device list of the host.
        return L"<option><dialogmode>5</dialogmode><appname>" + m_app + L"</appname>" + Wide(more) + L"</option>";
    }

    void Store(const std::string& devices) const {
        e2e::WriteBytes(m_file, "<devicelist>" + devices + "</devicelist>");
    }
    // The file is read anew at each call, so the answer is what is on disk at that moment. The
    // selecteddevice element is not counted among the devices.
    lab::Strings Saved(const std::string& field) const { return ReadDocument(m_file).Each("device", field); }

    // Waits until the refresh that opening starts has reached every row.
    static SearchDialog WaitForRefreshedList() {
        const SearchDialog dialog(IDC_SEL_OK);
        // The refresh button is off while a refresh runs, so its return marks the end. Reading
        // names before that could still find the old ones.
        dialog.WaitUntilEnabled(IDC_SEL_REFRESH);
        return dialog;
    }

    const std::wstring m_app = TestName();
    // Must stay declared after m_app, because members are initialized in the order of declaration
    // and this one reads m_app.
    const fs::path m_file = e2e::SavedListPath(m_app);
};

TEST_F(SavedListDialog, RefreshesTheRowsAndOkSavesTheSelectedDeviceAfterASort) {
    std::vector<lab::Printer> printers = lab::Printer::StartAll(
        {{.host = 10, .name = "hall"}, {.host = 11, .name = "attic"}, {.host = 12, .name = "gone"}});
    // The printer has to start first to have an address to save. Stopped before the dialog opens,
    // it leaves the refresh without an answer, so its row must keep the old name.
    printers[2].Stop();
    Store(SavedPrinter(printers[0], "1") + SavedPrinter(printers[1], "2") + SavedPrinter(printers[2], "3"));

    OpenDialog open(Options());
    const SearchDialog dialog = WaitForRefreshedList();
    EXPECT_THAT(dialog.Column(kAddressColumn),
                UnorderedElementsAre(printers[0].Address(), printers[1].Address(), printers[2].Address()));
    EXPECT_EQ(dialog.Cell(dialog.RowOf(printers[0].Address()), kNameColumn), "hall");
    EXPECT_EQ(dialog.Cell(dialog.RowOf(printers[1].Address()), kNameColumn), "attic");
    EXPECT_EQ(dialog.Cell(dialog.RowOf(printers[2].Address()), kNameColumn), "old name 3");

    // The row is selected before the sorting, so that the checks after OK show whether the
    // selection followed the device or stayed at a row number.
    dialog.ClickRow(dialog.RowOf(printers[1].Address()));
    // The second click on the name column sorts again by the same column, and the third click
    // changes the column.
    for (const int column : {kNameColumn, kNameColumn, kAddressColumn}) {
        driver::ClickHeader(dialog.List(), column);
    }
    dialog.WaitUntilEnabled(IDC_SEL_OK);
    dialog.Click(IDC_SEL_OK);
    EXPECT_EQ(open.Result(), IDOK);
    EXPECT_EQ(open.resultCode, SCOUTWIN_OK);

    // The host gets the selected device alone, with its refreshed name, while the file below keeps
    // the three devices.
    EXPECT_THAT(open.result.Each("ipaddress"), ElementsAre(printers[1].Address()));
    EXPECT_THAT(open.result.Each("devicename"), ElementsAre("attic"));
    const e2e::Element saved = ReadDocument(m_file);
    EXPECT_THAT(saved.Each("selecteddevice", "ipaddress"), ElementsAre(printers[1].Address()));
    // The refresh replaces the names of the two printers that answer, but leaves the user's
    // comments and locations as they were.
    EXPECT_THAT(Saved("devicename"), UnorderedElementsAre("hall", "attic", "old name 3"));
    EXPECT_THAT(Saved("comment"), UnorderedElementsAre("comment 1", "comment 2", "comment 3"));
    EXPECT_THAT(Saved("userlocation"), UnorderedElementsAre("room 1", "room 2", "room 3"));
}

TEST_F(SavedListDialog, DeletedDevicesAreGoneFromTheFileOnlyAfterOk) {
    const std::vector<lab::Printer> printers = lab::Printer::StartAll({{.host = 20}, {.host = 21}, {.host = 22}});
    Store(SavedPrinter(printers[0], "1") + SavedPrinter(printers[1], "2") + SavedPrinter(printers[2], "3"));

    // Cancel has to come first: it leaves the three devices in the file, so the second round
    // starts from a full list without another Store. After OK one device would be missing.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        OpenDialog open(Options());
        const SearchDialog dialog = WaitForRefreshedList();
        dialog.ClickRow(dialog.RowOf(printers[1].Address()));
        dialog.Click(IDC_SEL_DELETE);
        // Refusing the popup must leave the rows alone. The selection is still there afterwards,
        // so the next delete needs no new click on the row.
        AnswerPopup(false);
        EXPECT_EQ(dialog.RowCount(), 3);
        dialog.Click(IDC_SEL_DELETE);
        AnswerPopup(true);
        EXPECT_THAT(dialog.Column(kAddressColumn), UnorderedElementsAre(printers[0].Address(), printers[2].Address()));
        if (!confirm) {
            dialog.Click(IDC_CANCEL);
            EXPECT_EQ(open.Result(), IDCANCEL);
            // After Cancel the result already lacks the deleted device, although the file still
            // has it.
            EXPECT_THAT(open.result.Each("ipaddress"),
                        UnorderedElementsAre(printers[0].Address(), printers[2].Address()));
            EXPECT_THAT(Saved("ipaddress"),
                        UnorderedElementsAre(printers[0].Address(), printers[1].Address(), printers[2].Address()));
            continue;
        }
        // The selected row went with the delete, so another one is chosen for OK to return.
        dialog.ClickRow(dialog.RowOf(printers[2].Address()));
        dialog.WaitUntilEnabled(IDC_SEL_OK);
        dialog.Click(IDC_SEL_OK);
        EXPECT_EQ(open.Result(), IDOK);
        EXPECT_THAT(open.result.Each("ipaddress"), ElementsAre(printers[2].Address()));
        EXPECT_THAT(Saved("ipaddress"), UnorderedElementsAre(printers[0].Address(), printers[2].Address()));
    }
}

// The rows whose name is drawn in the blue of the list's marked device.
std::vector<int> MarkedRows(const SearchDialog& dialog) {
    // Below the rows, since the row under the mouse is blue too.
    RECT client{};
    GetClientRect(dialog.List(), &client);
    driver::MoveMouse(dialog.List(), {client.right / 2, client.bottom - 5});
    // The row that the mouse has left must be repainted before its pixels are read.
    driver::Settle(dialog.Handle());
    const auto dc = platform::WindowDC::OfClientArea(dialog.List());
    std::vector<int> marked;
    for (int row = 0; row < dialog.RowCount(); ++row) {
        RECT cell{};
        ListView_GetSubItemRect(dialog.List(), row, kNameColumn, LVIR_BOUNDS, &cell);
        bool blue = false;
        // One blue pixel settles it for the row, so both loops stop at the first.
        for (int y = cell.top; y < cell.bottom && !blue; ++y) {
            for (int x = cell.left; x < cell.right && !blue; ++x) {
                const COLORREF pixel = GetPixel(dc, x, y);
                // White, grey and black have equal parts of blue and red and do not count, and the
                // margin of 60 leaves out slight tints. The bytes are promoted to int, so the
                // addition can not wrap. Where GetPixel fails it returns CLR_INVALID, whose parts
                // are equal too, so such a pixel is not blue.
                blue = GetBValue(pixel) > GetRValue(pixel) + 60;
            }
        }
        if (blue) {
            marked.push_back(row);
        }
    }
    return marked;
}

// The mark stays on its device when rows above it go, however many.
TEST_F(SavedListDialog, DeletingRowsAboveTheMarkedDeviceLeavesTheMarkOnIt) {
    // Where nothing answers, so that they keep these names.
    const auto device = [](const std::string& name, int host, const std::string& element = "device") {
        // The host number ends both the IP address and the MAC address. It must have two digits,
        // to make the MAC address twelve digits long.
        return Device({{"devicename", name},
                       {"iotype", "Network"},
                       {"ipaddress", "198.18.0." + std::to_string(host)},
                       {"macaddress", "00005E0053" + std::to_string(host)}},
                      element);
    };
    std::string devices;
    // Names and numbers advance together: a gets 20, b gets 21 and d gets 23. The remembered
    // device below repeats the values of d, so a change here must be made there too.
    int host = 20;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        devices += device(name, host++);
    }
    // The remembered device is marked, at the top, and the list is sorted so that two rows come before it.
    Store(devices + device("d", 23, "selecteddevice"));
    OpenDialog open(Options());
    const SearchDialog dialog = WaitForRefreshedList();
    const std::string marked = "d";
    // Before any sorting the remembered device is in the first row, with nothing above it to
    // delete.
    ASSERT_EQ(dialog.Cell(0, kNameColumn), marked);
    driver::ClickHeader(dialog.List(), kNameColumn);
    // Ascending order puts d in row 3 and descending order in row 2, so either leaves two rows
    // above it. The second click is for a first one that did not bring d that far down.
    if (dialog.RowOf(marked, kNameColumn) < 2) {
        driver::ClickHeader(dialog.List(), kNameColumn);
    }
    const int row = dialog.RowOf(marked, kNameColumn);
    ASSERT_GE(row, 2);
    dialog.ClickRow(0);
    // The control key adds row 1 to the selection. A plain click would drop row 0 from it.
    driver::Click(dialog.List(), driver::CellCenter(dialog.List(), 1, kNameColumn), {VK_CONTROL});
    // The selected rows are blue too.
    EXPECT_THAT(MarkedRows(dialog), ElementsAre(0, 1, row));

    dialog.Click(IDC_SEL_DELETE);
    AnswerPopup(true);
    ASSERT_EQ(dialog.RowCount(), 4);
    // Two rows above are gone, so d moves up by two, from row 3 to row 1 for example. With the
    // selected rows deleted, the mark is the one blue row left.
    EXPECT_EQ(dialog.RowOf(marked, kNameColumn), row - 2);
    EXPECT_THAT(MarkedRows(dialog), ElementsAre(row - 2));
    dialog.Click(IDC_CANCEL);
    EXPECT_EQ(open.Result(), IDCANCEL);
}

// The delete button is off while a refresh runs, but a host can still send its command.
TEST_F(SavedListDialog, ADeleteDuringARefreshGoesOnWhenTheSystemRefusesTheListsMutex) {
    // A printer that does not answer keeps the refresh running long enough for the command to
    // arrive during it.
    const lab::Printer silent({.host = 25, .script = "silent"});
    Store(SavedPrinter(silent, "1"));
    std::wstring name = platform::ToUpper(platform::ModulePath(nullptr).wstring());
    // A backslash in the name of a kernel object ends a namespace prefix, so a path can not serve
    // as a name as it is. C:\Lab\a.exe becomes C:_LAB_A.EXE.
    std::replace(name.begin(), name.end(), L'\\', L'_');
    // Named mutexes and events share one namespace, so while this event lives, creating a mutex of
    // the same name fails. It is declared before the dialog, and so exists before the dialog opens
    // and outlives it.
    const platform::Handle squatter(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
    ASSERT_TRUE(squatter);

    OpenDialog open(Options());
    // WaitForRefreshedList would not do here, since it returns only when the refresh is over.
    const SearchDialog dialog = SearchDialog::AsShown(IDC_SEL_OK);
    ASSERT_FALSE(dialog.IsEnabled(IDC_SEL_REFRESH)) << "the refresh is still running";
    // Posted, not sent: SendMessageW would return only after the handler is done, and the handler
    // waits for the popup that this test has yet to answer. The notification code of a button
    // click is 0, so the control's number alone is the whole wParam.
    PostMessageW(dialog.Handle(), WM_COMMAND, IDC_SEL_DELETE, 0);
    const HWND popup = WaitForDialog(IDC_POPUP_MESSAGE);
    EXPECT_EQ(driver::TextOf(popup, IDC_POPUP_MESSAGE), L"Do you want to delete selected device(s)?");
    Click(popup, IDC_POPUP_CANCEL);
    // The refresh must still come to its end after the delete was refused, or this wait fails.
    dialog.WaitUntilEnabled(IDC_SEL_REFRESH);
    dialog.Click(IDC_CANCEL);
    EXPECT_EQ(open.Result(), IDCANCEL);
}

TEST_F(SavedListDialog, TheNestedSearchAddsAPrinterThatOkThenSaves) {
    const std::vector<lab::Printer> printers = lab::Printer::StartAll(
        {{.host = 30, .name = "saved", .hasIPv6 = false}, {.host = 31, .name = "new", .hasIPv6 = false}});
    Store(SavedPrinter(printers[0], "1"));

    OpenDialog open(Options());
    const SearchDialog dialog = WaitForRefreshedList();
    dialog.Click(IDC_SEL_ADD);
    const SearchDialog nested(IDC_ADD);
    // The nested search is a window of its own, and the list stays open behind it.
    ASSERT_NE(nested.Handle(), dialog.Handle());
    // The printer that is listed already is not offered again.
    EXPECT_THAT(nested.Column(kAddressColumn), ElementsAre(printers[1].Address()));
    // The new printer is the only one offered, so it is in row 0.
    nested.ClickCheckBox(0);
    nested.Click(IDC_ADD);

    // The added row may reach the outer list a little after the click, so the count is polled. The
    // ASSERT keeps the steps below from looking for a row that is not there.
    ASSERT_TRUE(lab::Eventually([&] { return dialog.RowCount() == 2; }));
    EXPECT_THAT(dialog.Column(kAddressColumn), UnorderedElementsAre(printers[0].Address(), printers[1].Address()));
    EXPECT_EQ(e2e::ReadBytes(m_file).find(printers[1].Address()), std::string::npos) << "saved before OK";
    dialog.ClickRow(dialog.RowOf(printers[1].Address()));
    dialog.WaitUntilEnabled(IDC_SEL_OK);
    dialog.Click(IDC_SEL_OK);
    EXPECT_EQ(open.Result(), IDOK);
    EXPECT_THAT(open.result.Each("devicename"), ElementsAre("new"));
    EXPECT_THAT(Saved("ipaddress"), UnorderedElementsAre(printers[0].Address(), printers[1].Address()));
}

// Ten rows fill the list. The last column keeps the width that the user gave it, except after an Add that leaves ten
// rows or more, or a delete that leaves fewer.
TEST_F(SavedListDialog, TheLastColumnGetsItsWidthBackWhenTheRowsComeToFillTheListOrNoLongerDo) {
    constexpr int kLastColumn = 4;
    constexpr int kNarrow = 60;
    enum class Action { Add, Delete };
    // The number of rows is the one after the action, and widthBack tells whether the column is
    // then expected at its first width or still at the narrow one.
    struct Step {
        Action action;
        int rows;
        bool widthBack;
    };
    // The steps build on each other, starting from eight rows. Adding to 9 stays below ten, adding
    // to 10 and to 11 ends at ten or more. Deleting to 10 still fills the list, and deleting to 9
    // no longer does. Reordering them means recounting the rows.
    constexpr Step kSteps[] = {
        {Action::Add, 9, false},     {Action::Add, 10, true},   {Action::Add, 11, true},
        {Action::Delete, 10, false}, {Action::Delete, 9, true},
    };
    // For the nested search to find, one at each Add.
    const std::vector<lab::Printer> printers = lab::Printer::StartAll(
        {{.host = 30, .hasIPv6 = false}, {.host = 31, .hasIPv6 = false}, {.host = 32, .hasIPv6 = false}});
    std::string devices;
    // Where nothing answers.
    for (int host = 40; host < 48; ++host) {
        devices += Device({{"devicename", "gone" + std::to_string(host)},
                           {"iotype", "Network"},
                           {"ipaddress", "198.18.0." + std::to_string(host)},
                           {"macaddress", "00005E0053" + std::to_string(host)}});
    }
    Store(devices);
    OpenDialog open(Options());
    const SearchDialog dialog = WaitForRefreshedList();
    const HWND list = dialog.List();
    const int firstWidth = ListView_GetColumnWidth(list, kLastColumn);
    // If the two widths were equal, the check at the end of each step could not tell them apart.
    ASSERT_NE(firstWidth, kNarrow);
    for (const Step& step : kSteps) {
        SCOPED_TRACE(testing::Message() << (step.action == Action::Add ? "Add" : "delete") << " to " << step.rows);
        // Narrowed again before each step, since a step before may have given the first width
        // back.
        ASSERT_TRUE(ListView_SetColumnWidth(list, kLastColumn, kNarrow));
        if (step.action == Action::Add) {
            dialog.Click(IDC_SEL_ADD);
            const SearchDialog nested(IDC_ADD);
            // Printers added in earlier steps are not offered again, so row 0 is a new one each
            // time.
            nested.ClickCheckBox(0);
            nested.Click(IDC_ADD);
        } else {
            dialog.ClickRow(0);
            dialog.Click(IDC_SEL_DELETE);
            AnswerPopup(true);
        }
        ASSERT_TRUE(lab::Eventually([&] { return dialog.RowCount() == step.rows; }));
        // The number of rows can change before the width does, so the dialog is left to finish its
        // work before the width is read.
        driver::Settle(dialog.Handle());
        EXPECT_EQ(ListView_GetColumnWidth(list, kLastColumn), step.widthBack ? firstWidth : kNarrow);
    }
    dialog.Click(IDC_CANCEL);
    EXPECT_EQ(open.Result(), IDCANCEL);
}

TEST_F(SavedListDialog, PropertiesShowThePictureAndEditTheSelectedDevice) {
    // The vector is a temporary that is gone after this line, so the printer is moved out of it.
    const lab::Printer pictured = std::move(PicturedPrinters({{.host = 40}}).front());
    const lab::Printer other({.host = 41});
    // The pictured device is saved second, and the list is sorted twice after it is selected. The
    // properties must then show the selected device, not whichever one is in a certain row.
    Store(SavedPrinter(other, "1") + SavedPrinter(pictured, "2"));

    OpenDialog open(Options("<properties>1</properties>"));
    const SearchDialog dialog = WaitForRefreshedList();
    dialog.ClickRow(dialog.RowOf(pictured.Address()));
    driver::ClickHeader(dialog.List(), kAddressColumn);
    driver::ClickHeader(dialog.List(), kAddressColumn);
    dialog.WaitUntilEnabled(IDC_PROPERTIES);
    dialog.Click(IDC_PROPERTIES);
    HWND properties = nullptr;
    EXPECT_TRUE(ShowsRedPicture(properties));
    EXPECT_EQ(driver::TextOf(properties, IDC_PROPERTIES_LOCATION), L"room 2");
    Click(properties, IDC_PROPERTIES_LOCATION);
    // The click gives the field the focus but may put the caret inside the text. The End key makes
    // sure that the typed text is appended, giving "room 2 west".
    driver::Press({VK_END});
    driver::Type(L" west");
    Click(properties, IDC_PROPERTIES_OK);

    dialog.WaitUntilEnabled(IDC_SEL_OK);
    dialog.Click(IDC_SEL_OK);
    EXPECT_EQ(open.Result(), IDOK);
    EXPECT_THAT(open.result.Each("ipaddress"), ElementsAre(pictured.Address()));
    EXPECT_THAT(open.result.Each("userlocation"), ElementsAre("room 2 west"));
    // The edit reaches the file through the list's OK, and changes neither the other device nor
    // the comments.
    EXPECT_THAT(Saved("userlocation"), UnorderedElementsAre("room 1", "room 2 west"));
    EXPECT_THAT(Saved("comment"), UnorderedElementsAre("comment 1", "comment 2"));
}

// The product name is as the device gave it, and must not lead the picture elsewhere.
TEST(ShowPropertiesUI, ShowsTheDevicesPictureFromAFolderOfSafeNames) {
    struct Case {
        const char* productName;
        std::string folder;
    };
    // Slashes, backslashes and colons each become an underscore, so "C:/X1" gives "C__X1". Dots
    // within a longer name stay, since without separators they lead nowhere. A name of nothing but
    // dots and spaces is replaced character by character, five for ".. ..", and an empty name
    // becomes one underscore.
    const Case cases[] = {
        {"Quorvel X1", "Quorvel X1"},
        {".. ..", "_____"},
        {"..", "__"},
        {R"(X1\..\..\..\Startup)", "X1_.._.._.._Startup"},
        {"C:/X1", "C__X1"},
        {"", "_"},
    };
    std::vector<lab::PrinterDescription> descriptions;
    // Each case has a printer of its own, so its count of picture requests starts at zero and its
    // address tells its folder from the others.
    while (descriptions.size() < std::size(cases)) {
        descriptions.push_back({.host = 50 + static_cast<int>(descriptions.size())});
    }
    const std::vector<lab::Printer> printers = PicturedPrinters(descriptions);
    for (size_t index = 0; index < std::size(cases); ++index) {
        const lab::Printer& printer = printers.at(index);
        SCOPED_TRACE(printer.Address());
        const std::wstring app = L"Pictures" + std::to_wstring(index);
        const std::wstring options = L"<option><appname>" + app + L"</appname><devicelist><device><ipaddress>" +
                                     printer.WideAddress() + L"</ipaddress><productname>" +
                                     Wide(cases[index].productName) +
                                     L"</productname><userlocation>desk</userlocation></device></devicelist></option>";
        // The first round fetches the picture and cancels. The second must show it from the cache,
        // so the count of requests stays at 1, and ends with OK.
        for (const bool again : {false, true}) {
            e2e::Block result;
            // ShowPropertiesUI returns only when its dialog closes, so it runs through ModalRun
            // while the test works the dialog.
            driver::ModalRun run([&] { return ShowPropertiesUI(options.c_str(), result.Variable(), nullptr); });
            HWND properties = nullptr;
            EXPECT_TRUE(ShowsRedPicture(properties));
            EXPECT_EQ(PictureRequests(printer), 1) << "the cached picture serves again";
            EXPECT_EQ(driver::TextOf(properties, IDC_PROPERTIES_LOCATION), L"desk");
            Click(properties, again ? IDC_PROPERTIES_OK : IDC_PROPERTIES_CANCEL);
            EXPECT_EQ(run.Result(), SCOUTWIN_OK);
            // The return value is SCOUTWIN_OK after Cancel as well as after OK. What tells them
            // apart is the result, which stays null after Cancel.
            EXPECT_EQ(result.IsNull(), !again);
            if (again) {
                EXPECT_THAT(result.Each("userlocation"), ElementsAre("desk"));
                EXPECT_THAT(ReadDocument(e2e::SavedListPath(app)).Each("device", "ipaddress"),
                            ElementsAre(printer.Address()));
            }
        }
        // Pictures of earlier cases are still in the cache, so the list is searched for this one
        // and not compared as a whole.
        EXPECT_THAT(PictureFiles(), testing::Contains(cases[index].folder + "\\" + printer.Address() + "\\Image.gif"));
    }
}

// It may be a sound list that another program holds for a moment, so it must not be replaced by what could be read.
TEST_F(SavedListDialog, AListThatCanNotBeReadIsLeftAlone) {
    const lab::Printer printer({.host = 60});
    Store(SavedPrinter(printer, "1"));
    const std::string stored = e2e::ReadBytes(m_file);
    // The locked file gives no rows, so the host passes the device to have one that can be
    // selected.
    const std::wstring hostDevice =
        L"<devicelist><device><ipaddress>" + printer.WideAddress() + L"</ipaddress></device></devicelist>";
    {
        // The lock lasts to the end of this block. It has to be released before the file is read
        // for the comparison at the end.
        const platform::FileHandle lock = e2e::LockAgainstOthers(m_file);
        OpenDialog open(Options(platform::Encode(hostDevice, CP_UTF8)));
        const SearchDialog dialog = WaitForRefreshedList();
        dialog.ClickRow(dialog.RowOf(printer.Address()));
        dialog.WaitUntilEnabled(IDC_SEL_OK);
        dialog.Click(IDC_SEL_OK);
        EXPECT_EQ(open.Result(), IDOK);
        // The dialog still ends with IDOK and hands over the device. Only the separate result code
        // tells the host that the list was not saved.
        EXPECT_EQ(open.resultCode, ERROR_SHARING_VIOLATION);
        EXPECT_THAT(open.result.Each("ipaddress"), ElementsAre(printer.Address()));

        e2e::Block result;
        // Called directly, without ModalRun, because with an unreadable list it returns the error
        // without a dialog to close.
        EXPECT_EQ(ShowPropertiesUI(Options(platform::Encode(hostDevice, CP_UTF8)).c_str(), result.Variable(), nullptr),
                  ERROR_SHARING_VIOLATION);
        EXPECT_TRUE(result.IsNull());
    }
    EXPECT_EQ(e2e::ReadBytes(m_file), stored);
}

// All that a list's reader takes, and so the most that OK may save.
constexpr size_t kMostListBytes = size_t{16} << 20;

// A list that OK would save larger than its reader takes is not saved: the old one stays, and the host learns why. One
// that an older version left too large to be read is lost to every reader, and OK replaces it.
TEST_F(SavedListDialog, OkSavesNoListThatItsReaderWouldRefuse) {
    const lab::Printer printer({.host = 61});
    const auto commented = [&](size_t length) {
        return Device({{"iotype", "Network"}, {"ipaddress", printer.Address()}, {"comment", std::string(length, 'x')}});
    };
    // Where nothing is read, the host's device is the row to choose.
    const std::string hostDevice = "<devicelist>" + Device({{"ipaddress", printer.Address()}}) + "</devicelist>";
    // The limit is 16,777,216 bytes. A comment of half that many characters fits when stored as
    // UTF-8, but takes the full limit at two bytes a character, and the markup around it goes
    // beyond. A comment of the full length is already too large as stored, so its row must come
    // from the host's device.
    const struct {
        const char* what;
        std::string devices;
        std::string options;
        int resultCode;
        bool replaced;
    } cases[] = {
        {"read in UTF-8, and larger in UTF-16", commented(kMostListBytes / 2), "", SCOUTWIN_LIST_TOO_LARGE, false},
        {"too large to be read", commented(kMostListBytes), hostDevice, SCOUTWIN_OK, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        Store(each.devices);
        const std::string stored = e2e::ReadBytes(m_file);
        OpenDialog open(Options(each.options));
        const SearchDialog dialog = WaitForRefreshedList();
        dialog.ClickRow(dialog.RowOf(printer.Address()));
        dialog.WaitUntilEnabled(IDC_SEL_OK);
        dialog.Click(IDC_SEL_OK);
        // Both cases end with IDOK and return the device, so the result code is what tells a
        // refused save from a done one.
        EXPECT_EQ(open.Result(), IDOK);
        EXPECT_EQ(open.resultCode, each.resultCode);
        EXPECT_THAT(open.result.Each("ipaddress"), ElementsAre(printer.Address()));
        if (each.replaced) {
            EXPECT_THAT(Saved("ipaddress"), ElementsAre(printer.Address()));
        } else {
            // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts, millions of
            // characters each, when it fails.
            EXPECT_TRUE(e2e::ReadBytes(m_file) == stored) << "the list was replaced";
        }
    }
}

// Another program may leave any file in the picture's place. One larger than a device may send is fetched anew.
TEST(ShowPropertiesUI, FetchesAPictureAnewThatIsLargerThanItsReaderTakes) {
    const lab::Printer printer = std::move(PicturedPrinters({{.host = 62}}).front());
    // This has to be the very path that the dialog uses for its cache: the product name in the
    // options below, then the address. Otherwise the planted file would be ignored and the test
    // would pass without testing anything.
    const fs::path picture = e2e::NarvFolder() / L"X1" / printer.WideAddress() / L"Image.gif";
    const size_t mostPictureBytes = (size_t{8} << 20) + 1;
    // Blue, so that showing the planted file can be told from showing the one that the printer
    // serves.
    std::string blue = lab::Output({"convert", "-size", "40x40", "xc:blue", "gif:-"});
    // The file is made 8,388,610 bytes long, one more than the most that is taken. The added zero
    // bytes come after the end of the image, so its size is what rules it out.
    blue.resize(mostPictureBytes + 1);
    e2e::WriteBytes(picture, blue);
    const std::wstring options = L"<option><appname>Oversized</appname><devicelist><device><ipaddress>" +
                                 printer.WideAddress() +
                                 L"</ipaddress><productname>X1</productname></device></devicelist></option>";

    e2e::Block result;
    driver::ModalRun run([&] { return ShowPropertiesUI(options.c_str(), result.Variable(), nullptr); });
    HWND properties = nullptr;
    EXPECT_TRUE(ShowsRedPicture(properties));
    Click(properties, IDC_PROPERTIES_CANCEL);
    EXPECT_EQ(run.Result(), SCOUTWIN_OK);
    // Exactly one request shows that the picture came from the printer, and the smaller file below
    // shows that it took the planted one's place.
    EXPECT_EQ(PictureRequests(printer), 1);
    EXPECT_LT(fs::file_size(picture), mostPictureBytes);
}

}  // namespace
}  // namespace dialog
