// Memos as plain text edits: lines that are never wrapped, which the user can select and copy
// with the mouse and the keys.
#include "Peers.h"
#include "QtGraphics.h"

#include <vcl/StdCtrls.h>

#include <QPlainTextEdit>

namespace {

class MemoPeer : public ChildPeer {
public:
    MemoPeer(TMemo& memo, QWidget* parent) : ChildPeer(memo, new QPlainTextEdit(parent))
    {
        auto* edit = static_cast<QPlainTextEdit*>(widget());
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setReadOnly(memo.GetReadOnly());
        if (memo.GetReadOnly())
            edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        TScrollStyle bars = memo.GetScrollBars();
        auto policy = [](bool shown) {
            return shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        };
        edit->setHorizontalScrollBarPolicy(policy(bars == ssHorizontal || bars == ssBoth));
        edit->setVerticalScrollBarPolicy(policy(bars == ssVertical || bars == ssBoth));
    }

protected:
    void updateContent(Aspect aspect) override
    {
        auto* edit = static_cast<QPlainTextEdit*>(widget());
        if (aspect == Aspect::Text) {
            edit->setPlainText(toQString(control_.Caption));
        } else if (aspect == Aspect::Font) {
            edit->setFont(toQFont(*control_.Font));
            // The form's own colours, whatever the style's are.
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, toQColor(clWindow));
            palette.setColor(QPalette::Text, toQColor(control_.Font->Color));
            edit->setPalette(palette);
        }
    }
};

} // namespace

std::unique_ptr<QtPeer> CreateMemoPeer(TMemo& memo, QWidget* parent)
{
    auto peer = std::make_unique<MemoPeer>(memo, parent);
    peer->mirrorAll();
    return peer;
}
