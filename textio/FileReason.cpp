/*
 * Turns an errno value into one sentence, looked up under the "files" context so that it follows
 * the current message language. Codes without a sentence of their own share a general one that
 * carries the number and the C library's description.
 */
#include "textio/FileReason.h"

#include "textio/CoreText.h"

#include <cerrno>
#include <cstring>

std::string SystemReasonText(int error) {
    switch (error) {
    case ENOSPC:
        return MessageText("files", "Нет места на диске.");
#ifdef EDQUOT
    case EDQUOT:
        return MessageText("files", "Превышена дисковая квота.");
#endif
    case EACCES:
    case EPERM:
        return MessageText("files", "Доступ запрещён (нет прав).");
    case ENAMETOOLONG:
        return MessageText("files", "Слишком длинное имя файла.");
    case EROFS:
        return MessageText("files", "Файловая система только для чтения.");
    case ENOENT:
        return MessageText("files", "Нет такого файла или папки.");
    case ENOTDIR:
        return MessageText("files", "Часть пути не является папкой.");
    case EISDIR:
        return MessageText("files", "Под этим именем уже есть папка.");
    case EIO:
        return MessageText("files", "Ошибка ввода-вывода на устройстве.");
    case ELOOP:
        return MessageText("files", "Слишком много символических ссылок.");
    case EMFILE:
    case ENFILE:
        return MessageText("files", "Открыто слишком много файлов.");
    case EFBIG:
        return MessageText("files", "Файл слишком велик для этой файловой системы.");
    case ENOMEM:
        return MessageText("files", "Недостаточно памяти.");
    // On Windows, sharing and lock violations during the final rename arrive here as EBUSY.
    case EBUSY:
    case ETXTBSY:
        return MessageText("files", "Файл занят другой программой.");
    // The Windows ReplaceContent reports this code only after every attempt at a random temporary
    // name met an existing file, hence the wording.
    case EEXIST:
        return MessageText("files", "Не удалось создать временный файл.");
    case EINVAL:
        return MessageText("files", "Недопустимое имя файла.");
    default:
        // strerror's words bypass the catalogue, so they may be in another language than the
        // sentence around them.
        return FillText(MessageText("files", "Системная ошибка %1 (%2)."),
                        {std::to_string(error), std::strerror(error)});
    }
}
