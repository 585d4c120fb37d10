// The one dark style every window shares: palette colours for painted widgets and the style
// sheets the forms set on their widgets. One blue accent, rgb(62, 145, 255), on dark panels.
#pragma once

// Every member is a static constexpr pointer to a string literal, so each sheet can be used
// without an object and in constant expressions. The tabs and newlines inside the literals only
// lay the rules out for reading; the style sheet parser treats them as whitespace. Colours appear
// as rgb(), as rgba() with an alpha from 0 to 1, or as #rrggbb, and Qt style sheets accept all
// three. A sheet with a selector such as QPushButton { } styles widgets of that type, and a sheet
// with no selector styles the widget it is set on.
class StyleSheets
{
public:
    // Colours painted by code rather than by a sheet.
    static constexpr const char *accentColour = "#3E91FF";
    // Written in the same #rrggbb form as accentColour, which is the header's accent rgb(62, 145,
    // 255) in hex. This one is a dark grey-blue, near the rgb(29, 34, 42) that the slider's
    // add-page and the progress bar's groove use.
    static constexpr const char *emptyTrackColour = "#1d222b";
    // Pure white, whereas the sheets draw their slider and scroll bar handles at 85 per cent white
    // (alpha 0.85) and switch to full white only on hover.
    static constexpr const char *knobColour = "#ffffff";

    // Backgrounds of the main window's areas.
    static constexpr const char *windowBackground = "background-color: rgb(34, 40, 48);";
    // The same rgb(48, 55, 66) is the unchecked background in sideTabButton and the tab colour in
    // tabWidget. Those buttons and tabs therefore blend into the column until they are checked,
    // selected or hovered, when they turn to the accent blue.
    static constexpr const char *sideColumn = "background-color: rgb(48, 55, 66);";
    // The window, the preview and the panel step up in brightness: rgb(34, 40, 48), then rgb(40,
    // 46, 56), then rgb(50, 57, 67). The hint popup and the overlay message reuse the panel's
    // shade, written in hex as #323943.
    static constexpr const char *previewArea = "background-color: rgb(40, 46, 56);";

    // Dialog bodies, setting rows and section title rows.
    static constexpr const char *panel = "background-color: rgb(50, 57, 67);";

    // Push buttons.
    static constexpr const char *secondaryButton
        = "QPushButton {\n"
          "\tborder-radius: 5px;\n"
          "\tborder: 1px solid rgba(255, 255, 255, 0.85);\n"
          "\tbackground-color: rgba(255, 255, 255, 0.15);\n"
          "\tcolor: white;\n"
          "}\n"
          "QPushButton:hover {\n"
          "\tborder: 1px solid white;\n"
          "}\n"
          "QPushButton:!enabled {\n"
          "\tborder: 1px solid rgba(255, 255, 255, 0.26);\n"
          "\tcolor: rgba(255, 255, 255, 0.26);\n"
          "}";
    // It has the same 5 px radius and 85 per cent white border as secondaryButton, but its fill is
    // the accent at alpha 0.85. Hover raises that fill to alpha 1 and leaves the border as it is,
    // where secondaryButton's hover whitens the border instead.
    static constexpr const char *primaryButton = "QPushButton {\n"
                                                 "\tborder-radius: 5px;\n"
                                                 "\tborder: 1px solid rgba(255, 255, 255, 0.85);\n"
                                                 "\tbackground-color: rgba(62, 145, 255, 0.85);\n"
                                                 "\tcolor: white;\n"
                                                 "}\n"
                                                 "QPushButton:hover {\n"
                                                 "\tbackground-color: rgba(62, 145, 255, 1);\n"
                                                 "}";
    // A secondary button that looks primary under the pointer and fades when disabled.
    static constexpr const char *enabledAwareButton
        = "QPushButton:enabled {\n"
          "\tborder-radius: 5px;\n"
          "\tborder: 1px solid rgba(255, 255, 255, 0.85);\n"
          "\tbackground-color: rgba(255, 255, 255, 0.15);\n"
          "\tcolor: white;\n"
          "}\n"
          "QPushButton:!enabled {\n"
          "\tborder-radius: 5px;\n"
          "\tborder: 1px solid rgba(255, 255, 255, 0.26);\n"
          "\tbackground-color: rgba(255, 255, 255, 0.15);\n"
          "\tcolor: rgba(255, 255, 255, 0.26);\n"
          "}\n"
          "QPushButton:hover {\n"
          "\tborder-radius: 5px;\n"
          "\tborder: 1px solid rgba(255, 255, 255, 0.85);\n"
          "\tbackground-color: rgba(62, 145, 255, 0.85);\n"
          "\tcolor: white;\n"
          "}";
    // Side column buttons and the panel toggle.
    static constexpr const char *sideTabButton = "QPushButton {\n"
                                                 "\tborder: none;\n"
                                                 "\tbackground-color: rgb(48, 55, 66);\n"
                                                 "}\n"
                                                 "QPushButton:checked {\n"
                                                 "\tbackground-color: rgb(62, 145, 255);\n"
                                                 "}\n"
                                                 "QPushButton:hover:enabled {\n"
                                                 "\tbackground-color: rgb(62, 145, 255);\n"
                                                 "}";
    // The two-button mode switchers.
    static constexpr const char *modeSwitcherButton
        = "QPushButton:checked { \n\tborder-radius: 5px;\n\tborder: solid 1px rgba(255, 255, "
          "255, 0.85);\n\tbackground-color: rgba(62, 145, 255, 0.85);\n\tcolor: "
          "white;\n}\nQPushButton { \n\tborder-radius: 5px;\n\tborder: 1px solid rgba(255, 255, "
          "255, 0.85);\n\tbackground-color: rgba(255, 255, 255, 0.15);\n\tcolor: "
          "white;\n}\nQPushButton:hover:!checked\n{\n  \tborder: 1px solid "
          "white;\n}\nQPushButton:hover:checked\n{\n\tbackground-color: rgba(62, 145, 255, 1);\n}";
    // This sheet has no selector, so the declarations apply to the widget it is set on. The image
    // property draws the resource icon inside the content box rather than stretching it over the
    // whole box as border-image does. border: 0px removes the button's frame, so only the icon is
    // seen.
    static constexpr const char *hintButton = "image: url(:/appicon/icon_hint.png);\n"
                                              "border: 0px;";

    // Value sliders.
    static constexpr const char *slider = "QSlider {\n"
                                          "\tbackground-color: transparent;\n"
                                          "\tpadding: 4px;\n"
                                          "\theight: 40px;\n"
                                          "}\n"
                                          "QSlider::groove:horizontal {\n"
                                          "\tbackground: transparent;\n"
                                          "\theight: 14px;\n"
                                          "}\n"
                                          "QSlider::handle:horizontal {\n"
                                          "\tbackground: rgba(255, 255, 255, 0.85);\n"
                                          "\twidth: 14px;\n"
                                          "\tborder-radius: 7px;\n"
                                          "\tmargin: -0px 0;\n"
                                          "}\n"
                                          "QSlider::handle:horizontal:hover {\n"
                                          "\tbackground: rgba(255, 255, 255, 1);\n"
                                          "}\n"
                                          "QSlider::sub-page:horizontal {\n"
                                          "\tbackground: rgb(52, 117, 204);\n"
                                          "\tmargin: 5px 0;\n"
                                          "\tborder-radius: 2px;\n"
                                          "}\n"
                                          "QSlider::add-page:horizontal {\n"
                                          "\tbackground: rgb(29, 34, 42);\n"
                                          "\tmargin: 5px 0;\n"
                                          "\tborder-radius: 2px;\n"
                                          "}";

    // Vertical scroll bars of the tabs and the notice viewer.
    static constexpr const char *verticalScrollBar
        = "QScrollBar:vertical {\n"
          "\tbackground: rgb(70, 76, 85);\n"
          "\twidth: 5px;\n"
          "}\n"
          "QScrollBar::handle:vertical {\n"
          "\tbackground: rgba(255, 255, 255, 0.85);\n"
          "\tmin-height: 5px;\n"
          "\tborder-radius: 2px;\n"
          "}\n"
          "QScrollBar::handle:vertical:hover {\n"
          "\tbackground: rgba(255, 255, 255, 1);\n"
          "}\n"
          "QScrollBar::sub-line:vertical {\n"
          "\theight: 10px;\n"
          "\twidth: 10px;\n"
          "\tborder-image: url(:/qss_icons/rc/up_arrow_disabled.png);\n"
          "}\n"
          "QScrollBar::add-line:vertical {\n"
          "\theight: 10px;\n"
          "\twidth: 10px;\n"
          "\tborder-image: url(:/qss_icons/rc/down_arrow_disabled.png);\n"
          "}\n"
          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {\n"
          "\tbackground: rgb(70, 76, 85);\n"
          "\tborder-radius: 4px;\n"
          "}";

    // The upload progress bar.
    static constexpr const char *progressBar = "QProgressBar {\n"
                                               "\tbackground-color: rgb(29, 34, 42);\n"
                                               "\tborder: 2px solid rgb(29, 34, 42);\n"
                                               "\tborder-radius: 5px;\n"
                                               "\tmargin-left: 30px;\n"
                                               "\ttext-align: left;\n"
                                               "\tcolor: white;\n"
                                               "}\n"
                                               "QProgressBar::chunk {\n"
                                               "\tbackground-color: rgb(52, 117, 204);\n"
                                               "\tborder: 1px solid rgb(52, 117, 204);\n"
                                               "\tborder-radius: 5px;\n"
                                               "\tmargin: -1.6px;\n"
                                               "\twidth: 20px;\n"
                                               "}";
    // A flat, borderless button whose icon comes from image, drawn over a grey rgb(81, 87, 95)
    // plate with 7 px rounded corners. A 14 px square button of this kind would show as a circle.
    static constexpr const char *progressCancelButton = "QPushButton {\n"
                                                        "\timage: url(:/appicon/icon_cancel.png);\n"
                                                        "\tbackground-color: rgb(81, 87, 95);\n"
                                                        "\tborder: none;\n"
                                                        "\tborder-radius: 7px;\n"
                                                        "}";
    // A mid grey, rgb(153, 157, 162), lighter than every background here and darker than the white
    // of the titles and setting labels. It has no selector, so it colours the text of the widget
    // it is set on.
    static constexpr const char *secondaryText = "color: rgb(153, 157, 162);";

    // The Mode tab's combo box and its list.
    static constexpr const char *comboBox = "QComboBox {\n"
                                            "\tcolor: white;\n"
                                            "\tbackground-color: rgba(255, 255, 255, 0.15);\n"
                                            "\tborder: 1px solid rgba(255, 255, 255, 0.85);\n"
                                            "\tborder-radius: 5px;\n"
                                            "\tmin-width: 80px;\n"
                                            "}\n"
                                            "QComboBox:hover {\n"
                                            "\tborder: 1px solid white;\n"
                                            "}\n"
                                            "QComboBox::drop-down {\n"
                                            "\tsubcontrol-origin: padding;\n"
                                            "\tsubcontrol-position: center right;\n"
                                            "\twidth: 15px;\n"
                                            "\tborder-left: 1px solid darkgray;\n"
                                            "\tborder-top-right-radius: 5px;\n"
                                            "\tborder-bottom-right-radius: 5px;\n"
                                            "}\n"
                                            "QComboBox::down-arrow {\n"
                                            "\timage: url(:/icons/arrow.png);\n"
                                            "\twidth: 0px;\n"
                                            "\theight: 0px;\n"
                                            "\tpadding-right: 20px;\n"
                                            "}\n"
                                            "QComboBox QAbstractItemView {\n"
                                            "\toutline: none;\n"
                                            "\tborder: none;\n"
                                            "\tborder-radius: 5px;\n"
                                            "\tcolor: white;\n"
                                            "\tbackground-color: rgba(255, 255, 255, 0.15);\n"
                                            "\tmin-width: 80px;\n"
                                            "\tpadding-top: 8px;\n"
                                            "\tpadding-bottom: 8px;\n"
                                            "\tselection-background-color: #3e91ff;\n"
                                            "\tselection-color: white;\n"
                                            "}";

    // The main window's tab widget (its bar is hidden; the side buttons choose the tab).
    static constexpr const char *tabWidget = "QTabBar {\n"
                                             "\tqproperty-drawBase: 0;\n"
                                             "}\n"
                                             "QTabBar::tab {\n"
                                             "\tbackground-color: rgb(48, 55, 66);\n"
                                             "\twidth: 60px;\n"
                                             "}\n"
                                             "QTabBar::tab:selected {\n"
                                             "\tbackground-color: rgb(62, 145, 255);\n"
                                             "}";

    // Rows of the tabs: the accent bar of a section title, its title, value labels, separators.
    static constexpr const char *sectionTitleBar = "background-color: rgb(62, 145, 255);";
    // The same white as settingLabel and as the framed windows' text. InfoTab sets it on the five
    // section titles that sit next to the accent bars.
    static constexpr const char *sectionTitle = "color: rgb(255, 255, 255);";
    // The 10 px left margin moves the label's text 10 px in from the row's left edge. The newline
    // between the two declarations is only layout, because the semicolon already ends each one.
    static constexpr const char *settingLabel = "color: rgb(255, 255, 255);\nmargin-left: 10px;";
    static constexpr const char *separatorLine
        = "background-color: rgb(43, 43, 43);\nmargin-left: 5px;";

    // Frameless windows with a thin light border round their panel: the two-button dialog and
    // the notice viewer. The panel is the widget named "frame".
    static constexpr const char *framedWindow = "QWidget {\n"
                                                "\tcolor: white;\n"
                                                "}\n"
                                                "#frame {\n"
                                                "\tbackground-color: rgb(50, 57, 67);\n"
                                                "\tborder-radius: 5px;\n"
                                                "\tborder: 1px solid rgba(255, 255, 255, 0.85);\n"
                                                "}";
    // The notice viewer's text area: the panel shows through it.
    static constexpr const char *noticeBrowser = "QTextBrowser {\n"
                                                 "\tbackground-color: transparent;\n"
                                                 "\tborder: none;\n"
                                                 "}\n";
    // border-image stretches the icon over the whole button, so the icon scales with the button's
    // size. The hover:!pressed rule swaps in the hover icon only while the pointer is over the
    // button and the button is not pressed, so pressing brings back the normal icon.
    static constexpr const char *closeButton
        = "QPushButton {\n"
          "\tborder: none;\n"
          "\tborder-image: url(:/appicon/ic_close.png);\n"
          "}\n"
          "QPushButton:hover:!pressed {\n"
          "\tborder-image: url(:/appicon/ic_close_hover.png);\n"
          "}";

    // The hint popup's panel (named "panel") and its content label.
    static constexpr const char *hintPopup = "QWidget {\n"
                                             "\tcolor: white;\n"
                                             "\timage: none;\n"
                                             "}\n"
                                             "#panel {\n"
                                             "\tbackground-color: #323943;\n"
                                             "\tborder-radius: 4px;\n"
                                             "\tborder: 1px solid rgba(255, 255, 255, 0.15);\n"
                                             "}";
    // The 15 px margins on both sides narrow the label's text area: a label 300 px wide keeps 270
    // px for its text. border: none keeps the label free of a frame of its own inside the bordered
    // panel.
    static constexpr const char *hintPopupContent = "border: none;\n"
                                                    "margin-left: 15px;\n"
                                                    "margin-right: 15px;";

    // The overlay's message box over the dimmed window.
    static constexpr const char *overlayMessage = "background-color: #323943;\n"
                                                  "border-radius: 34px;\n"
                                                  "border: 1px solid rgba(255, 255, 255, 0.15);\n"
                                                  "color: #FFFFFF;";
};
