// The open script's file watched on disk: when another program changes it, it is read again and drawn while
// the editor holds no unsaved change; otherwise a question asks which text to keep. The program's own saves
// are recognised by their content and change nothing.
#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class TForm1;

// A file being written arrives in pieces: it is read once this long after its last change.
inline constexpr int kFileSettleMs = 150;

class ScriptFileWatch : public QObject {
    Q_OBJECT
public:
    explicit ScriptFileWatch(TForm1* form);

    // The file the editor's text now stands for, as it is on disk now; empty: none.
    void Watch(const QString& path);
    // Reads the file again if it changed since it was last read or written (the watcher's own handler).
    void CheckFile();

private:
    TForm1* form_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString path_;
    QByteArray known_;  // the file's bytes as the editor last read or wrote them
};
