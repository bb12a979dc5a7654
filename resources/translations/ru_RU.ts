<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AboutFrame</name>
    <message>
        <source>Licensed under the dual OpenSSL and SSLeay license</source>
        <translation>Распространяется по двойной лицензии OpenSSL и SSLeay</translation>
    </message>
    <message>
        <source>Licensed under the Apache License 2.0</source>
        <translation>Распространяется по лицензии Apache License 2.0</translation>
    </message>
    <message>
        <source>Licensed under the GNU Lesser General Public License version 3 (LGPL v3)</source>
        <translation>Распространяется по лицензии GNU Lesser General Public License версии 3 (LGPL v3)</translation>
    </message>
    <message>
        <source>Licensed under the RtMidi license, a permissive MIT-style license</source>
        <translation>Распространяется по лицензии RtMidi, разрешительной лицензии в духе MIT</translation>
    </message>
    <message>
        <source>Licensed under the MIT License</source>
        <translation>Распространяется по лицензии MIT</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>Эл. почта:</translation>
    </message>
    <message>
        <source>Chat:</source>
        <translation>Чат:</translation>
    </message>
    <message>
        <source>Social page:</source>
        <translation>Соцсеть:</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Версия: %1</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Проверка обновлений...</translation>
    </message>
    <message>
        <source>No updates available</source>
        <translation>Обновлений нет</translation>
    </message>
    <message>
        <source>Install new version: %1</source>
        <translation>Установить новую версию: %1</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Проверить обновления</translation>
    </message>
    <message>
        <source>Program for managing the list of effects in pedals and effects processors for guitars and basses:
Zoom MS-50G, MS-60B, MS-70CDR, G1on, G1Xon, B1on, B1Xon, G1on-AK, G1Xon-K,
G1 Four, G1X Four, B1 Four, B1X Four, A1 Four, A1X Four, G3n, G3Xn, B3n, G5n.

You can record any effect from these pedals to any of them. In this case, only the effects are recorded,
the firmware is not changed, which makes the recording safe (the device will work if the recording is interrupted).</source>
        <translation>Программа для управления списком эффектов в педалях и процессорах эффектов для гитар и бас-гитар:
Zoom MS-50G, MS-60B, MS-70CDR, G1on, G1Xon, B1on, B1Xon, G1on-AK, G1Xon-K,
G1 Four, G1X Four, B1 Four, B1X Four, A1 Four, A1X Four, G3n, G3Xn, B3n, G5n.

Любой эффект этих педалей можно записать в любую из них. Записываются только эффекты,
прошивка не меняется, поэтому запись безопасна (педаль будет работать, даже если запись прервётся).</translation>
    </message>
    <message>
        <source>Web-site:</source>
        <translation>Сайт:</translation>
    </message>
    <message>
        <source>Libraries used:</source>
        <translation>Используемые библиотеки:</translation>
    </message>
    <message>
        <source>Save effect list before update program?</source>
        <translation>Сохранить список эффектов перед обновлением программы?</translation>
    </message>
    <message>
        <source>New version %1 available</source>
        <translation>Доступна новая версия %1</translation>
    </message>
    <message>
        <source>No update server is set up for this installation: updates cannot be checked</source>
        <translation>Для этой установки не задан сервер обновлений: проверить обновления нельзя</translation>
    </message>
</context>
<context>
    <name>AppDialog</name>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Вопрос</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Don&apos;t Save</source>
        <translation>Не сохранять</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>BottomToolBar</name>
    <message>
        <source>Effects/Size to:  upload %1/%2   delete %3/%4   update %5/%6 free</source>
        <translation>Эффекты/Размер:  загр. %1/%2   удал. %3/%4   обн. %5/%6 освоб.</translation>
    </message>
    <message>
        <source>File:  *</source>
        <translation>Файл:  *</translation>
    </message>
    <message>
        <source>File:  </source>
        <translation>Файл:  </translation>
    </message>
    <message>
        <source>untitled</source>
        <translation>без имени</translation>
    </message>
    <message>
        <source>Icons group (%1)</source>
        <translation>Группы значков (%1)</translation>
    </message>
    <message>
        <source>Icons (%1)</source>
        <translation>Значки (%1)</translation>
    </message>
    <message>
        <source>Table (%1)</source>
        <translation>Таблица (%1)</translation>
    </message>
    <message>
        <source>Scale (%1, %2 , Ctrl + mouse whel)</source>
        <translation>Масштаб (%1, %2 , Ctrl + колесо мыши)</translation>
    </message>
    <message>
        <source>upload %1/%2   delete %3/%4   update %5/%6 free</source>
        <translation>загр. %1/%2   удал. %3/%4   обн. %5/%6 освоб.</translation>
    </message>
    <message>
        <source>upload %1   delete %3   update %5</source>
        <translation>загр. %1   удал. %3   обн. %5</translation>
    </message>
    <message numerus="yes">
        <source>Effects/FS: %1/%n pages</source>
        <translation>
            <numerusform>Эффекты/ФС: %1/%n страница</numerusform>
            <numerusform>Эффекты/ФС: %1/%n страницы</numerusform>
            <numerusform>Эффекты/ФС: %1/%n страниц</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1/%n pages</source>
        <translation>
            <numerusform>%1/%n страница</numerusform>
            <numerusform>%1/%n страницы</numerusform>
            <numerusform>%1/%n страниц</numerusform>
        </translation>
    </message>
    <message>
        <source>The effect list has not been saved to a file yet</source>
        <translation>Список эффектов ещё не сохранён в файл</translation>
    </message>
    <message>
        <source>* : changed since it was last saved</source>
        <translation>* : изменён после последнего сохранения</translation>
    </message>
    <message>
        <source>Pages the effects will take in the pedal after the next write, of the pages it has for effects</source>
        <translation>Страницы, которые эффекты займут в педали после следующей записи, из страниц, отведённых в ней под эффекты</translation>
    </message>
    <message>
        <source>Pages the chosen effects take, of the pages the pedal has for effects</source>
        <translation>Страницы, которые занимают выбранные эффекты, из страниц, отведённых в педали под эффекты</translation>
    </message>
    <message>
        <source>Scale of the current view</source>
        <translation>Масштаб текущего вида</translation>
    </message>
    <message>
        <source>What the next write changes in the pedal:
upload: effects to upload / pages they take
delete: effects to delete / pages they free
update: effects to update / pages the updates free</source>
        <translation>Что изменит в педали следующая запись:
загр.: эффекты для загрузки / занимаемые ими страницы
удал.: эффекты для удаления / освобождаемые ими страницы
обн.: эффекты для обновления / страницы, освобождаемые обновлениями</translation>
    </message>
</context>
<context>
    <name>ButtonsAllNone</name>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Select all filters</source>
        <translation>Включить все фильтры</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ни одного</translation>
    </message>
    <message>
        <source>Unselect all filters</source>
        <translation>Выключить все фильтры</translation>
    </message>
</context>
<context>
    <name>CheckerSave</name>
    <message>
        <source>untitled</source>
        <translation>без имени</translation>
    </message>
    <message>
        <source>File name: </source>
        <translation>Имя файла: </translation>
    </message>
    <message>
        <source>Effects generation: </source>
        <translation>Поколение эффектов: </translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Pedalvault, effects list (*.kvx)</source>
        <translation>Pedalvault, список эффектов (*.kvx)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Вопрос</translation>
    </message>
</context>
<context>
    <name>ClosingNote</name>
    <message>
        <source>The program will close when the operation with the pedal has ended. Do not disconnect the pedal until then.</source>
        <translation>Программа закроется, когда завершится операция с педалью. До тех пор не отключайте педаль.</translation>
    </message>
    <message>
        <source>The program will close when you have closed this message.</source>
        <translation>Программа закроется, когда вы закроете это сообщение.</translation>
    </message>
</context>
<context>
    <name>DeviceModeDialog</name>
    <message>
        <source>- while holding down the up and down buttons, connect the device to the computer using the USB cable</source>
        <translation>- удерживая нажатыми кнопки «вверх» и «вниз», подключите педаль к компьютеру USB-кабелем</translation>
    </message>
    <message>
        <source>- while holding both footswitches, connect the device to the computer using the USB cable</source>
        <translation>- удерживая нажатыми оба футсвитча, подключите педаль к компьютеру USB-кабелем</translation>
    </message>
    <message>
        <source>- connect the device to the computer using the USB cable, while holding both footswitches FS1 and FS2 set the POWER switch to ON</source>
        <translation>- подключите педаль к компьютеру USB-кабелем и, удерживая нажатыми оба футсвитча FS1 и FS2, переведите выключатель POWER в положение ON</translation>
    </message>
    <message>
        <source>- without pressing any buttons, connect the device to the computer using a USB cable</source>
        <translation>- не нажимая никаких кнопок, подключите педаль к компьютеру USB-кабелем</translation>
    </message>
    <message>
        <source>Change device mode</source>
        <translation>Смена режима педали</translation>
    </message>
    <message>
        <source>Restart the device in firmware update mode:</source>
        <translation>Перезапустите педаль в режиме обновления прошивки:</translation>
    </message>
    <message>
        <source>Restart the device in normal mode:</source>
        <translation>Перезапустите педаль в обычном режиме:</translation>
    </message>
    <message>
        <source>- turn off the device</source>
        <translation>- выключите педаль</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>EffectCard</name>
    <message>
        <source>Lock/Unlock</source>
        <translation>Закрепить/Открепить</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>Version: %1, available version: %2</source>
        <translation>Версия: %1, доступная версия: %2</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Версия: %1</translation>
    </message>
    <message>
        <source>Page size: %1, available: %2</source>
        <translation>Размер в страницах: %1, доступно: %2</translation>
    </message>
    <message>
        <source>Page size: %1</source>
        <translation>Размер в страницах: %1</translation>
    </message>
</context>
<context>
    <name>EffectListOwner</name>
    <message>
        <source>The file %1 has been changed by another program since it was opened. Replace it with this list?</source>
        <translation>Файл %1 был изменён другой программой после того, как его открыли. Заменить его этим списком?</translation>
    </message>
</context>
<context>
    <name>EffectManager</name>
    <message>
        <source>Other</source>
        <translation>Другие</translation>
    </message>
    <message>
        <source>From folder</source>
        <translation>Из папки</translation>
    </message>
    <message>
        <source>Error: file not open or not created</source>
        <translation>Ошибка: не удалось открыть или создать файл</translation>
    </message>
    <message>
        <source>Error: file not exist or permision denid</source>
        <translation>Ошибка: файл не существует или доступ к нему запрещён</translation>
    </message>
    <message>
        <source>File json format error</source>
        <translation>Ошибка формата JSON в файле</translation>
    </message>
    <message>
        <source>File format error: FileVerison not found</source>
        <translation>Ошибка формата файла: не найдено поле FileVerison</translation>
    </message>
    <message>
        <source>File format error: vesion not supported</source>
        <translation>Ошибка формата файла: версия не поддерживается</translation>
    </message>
    <message>
        <source>File format error: ZdlVersion not found</source>
        <translation>Ошибка формата файла: не найдено поле ZdlVersion</translation>
    </message>
    <message>
        <source>File format error: ZdlVersion not supported</source>
        <translation>Ошибка формата файла: версия ZdlVersion не поддерживается</translation>
    </message>
    <message>
        <source>File format error: EffectGeneration not found</source>
        <translation>Ошибка формата файла: не найдено поле EffectGeneration</translation>
    </message>
    <message>
        <source>File format error: EffectGeneration not supported</source>
        <translation>Ошибка формата файла: поколение EffectGeneration не поддерживается</translation>
    </message>
    <message>
        <source>File format error: FilterDevices not found</source>
        <translation>Ошибка формата файла: не найдено поле FilterDevices</translation>
    </message>
    <message>
        <source>File format error: FilterTypes not found</source>
        <translation>Ошибка формата файла: не найдено поле FilterTypes</translation>
    </message>
    <message>
        <source>File format error: Effects not found</source>
        <translation>Ошибка формата файла: не найдено поле Effects</translation>
    </message>
    <message>
        <source>The file contains a effect list of %1 generation effects, but the selected device is with %2 generation of effects</source>
        <translation>Файл содержит список эффектов %1-го поколения, а выбранная педаль работает с эффектами %2-го поколения</translation>
    </message>
    <message>
        <source>File format error: not a text file</source>
        <translation>Ошибка формата файла: это не текстовый файл</translation>
    </message>
    <message>
        <source>File format error: group [effects] not found</source>
        <translation>Ошибка формата файла: не найдена группа [effects]</translation>
    </message>
    <message>
        <source>The file names effects that are not in the catalog: %1</source>
        <translation>В файле указаны эффекты, которых нет в каталоге: %1</translation>
    </message>
    <message>
        <source>Error: the effect list could not be saved to %1: %2</source>
        <translation>Ошибка: не удалось сохранить список эффектов в %1: %2</translation>
    </message>
    <message>
        <source>They have been skipped; the rest of the list has been opened.</source>
        <translation>Они пропущены, остальная часть списка открыта.</translation>
    </message>
    <message>
        <source>File format error: %1 is not an object</source>
        <translation>Ошибка формата файла: %1 не является объектом</translation>
    </message>
    <message>
        <source>File format error: the entry &quot;%1&quot; of %2 is not an object</source>
        <translation>Ошибка формата файла: запись «%1» в %2 не является объектом</translation>
    </message>
    <message>
        <source>The file gives these effects a &quot;Checked&quot; or &quot;Locked&quot; that is neither true nor false: %1</source>
        <translation>В файле у этих эффектов значение «Checked» или «Locked» не равно ни true, ни false: %1</translation>
    </message>
    <message>
        <source>Those values have been taken as false.</source>
        <translation>Эти значения приняты за false.</translation>
    </message>
</context>
<context>
    <name>EffectModel</name>
    <message>
        <source>Select</source>
        <translation>Выбор</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Замок</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Стр.</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
</context>
<context>
    <name>EffectProperty</name>
    <message>
        <source>%1 properties:</source>
        <translation>Свойства %1:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Тип:</translation>
    </message>
    <message>
        <source>From devices:</source>
        <translation>Из педалей:</translation>
    </message>
    <message>
        <source>Nonstandard effect</source>
        <translation>Нестандартный эффект</translation>
    </message>
    <message>
        <source>Decription:</source>
        <translation>Описание:</translation>
    </message>
</context>
<context>
    <name>EffectsGroupByTypeView</name>
    <message>
        <source>Select all effects in group</source>
        <translation>Выбрать все эффекты группы</translation>
    </message>
    <message>
        <source>Unselect all effects in group</source>
        <translation>Снять выбор со всех эффектов группы</translation>
    </message>
    <message>
        <source>Lock all effects in group</source>
        <translation>Закрепить все эффекты группы</translation>
    </message>
    <message>
        <source>Unlock all effects in group</source>
        <translation>Открепить все эффекты группы</translation>
    </message>
    <message>
        <source>No data to display, check filters</source>
        <translation>Нет данных для отображения, проверьте фильтры</translation>
    </message>
</context>
<context>
    <name>EffectsReader</name>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
    <message>
        <source>The import was cut short: the effect list may show only part of what the pedal holds. Import again once the pedal answers.</source>
        <translation>Импорт прерван: список эффектов может показывать лишь часть того, что есть в педали. Повторите импорт, когда педаль будет отвечать.</translation>
    </message>
    <message>
        <source>The pedal shown as the connected %1 did not answer as that model when the import asked which pedal it is, so nothing was imported. Import its effects again once it answers.</source>
        <translation>Педаль, показанная как подключённая %1, не ответила как эта модель, когда импорт спросил, какая это педаль, поэтому ничего не импортировано. Импортируйте её эффекты снова, когда она ответит.</translation>
    </message>
</context>
<context>
    <name>EffectsTableView</name>
    <message>
        <source>No data to display, check filters</source>
        <translation>Нет данных для отображения, проверьте фильтры</translation>
    </message>
</context>
<context>
    <name>EffectsTopToolBar</name>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Pedalvault, effects list (*.kvx *.lst)</source>
        <translation>Pedalvault, список эффектов (*.kvx *.lst)</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Pedalvault, effects list (*.kvx)</source>
        <translation>Pedalvault, список эффектов (*.kvx)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Device not connected</source>
        <translation>Педаль не подключена</translation>
    </message>
    <message>
        <source>No effect selected</source>
        <translation>Не выбрано ни одного эффекта</translation>
    </message>
    <message>
        <source>Memory size exceeded</source>
        <translation>Превышен объём памяти</translation>
    </message>
    <message>
        <source>Еhe list of effects has not been changed</source>
        <translation>Список эффектов не изменился</translation>
    </message>
    <message>
        <source>File limit exceeded</source>
        <translation>Превышено число файлов</translation>
    </message>
    <message>
        <source>Save effect list before import installed effects?</source>
        <translation>Сохранить список эффектов перед чтением установленных эффектов?</translation>
    </message>
    <message>
        <source>New (%1)</source>
        <translation>Новый (%1)</translation>
    </message>
    <message>
        <source>Open (%1)</source>
        <translation>Открыть (%1)</translation>
    </message>
    <message>
        <source>Save (%1)</source>
        <translation>Сохранить (%1)</translation>
    </message>
    <message>
        <source>Save as (%1)</source>
        <translation>Сохранить как (%1)</translation>
    </message>
    <message>
        <source>Import list of installed effects from device (%1)</source>
        <translation>Прочитать список установленных эффектов из педали (%1)</translation>
    </message>
    <message>
        <source>Write effects to device (%1)</source>
        <translation>Записать эффекты в педаль (%1)</translation>
    </message>
    <message>
        <source>Memory fill: </source>
        <translation>Заполнение памяти: </translation>
    </message>
    <message>
        <source>Selected: %1 of %2</source>
        <translation>Выбрано: %1 из %2</translation>
    </message>
    <message>
        <source>untitled</source>
        <translation>без имени</translation>
    </message>
    <message>
        <source>Pedal connected</source>
        <translation>Педаль подключена</translation>
    </message>
    <message>
        <source>%1 has connected. Replace the effect list &quot;%2&quot; with the effects installed in the pedal?</source>
        <translation>Подключена педаль %1. Заменить список эффектов &quot;%2&quot; эффектами, установленными в педали?</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Память</translation>
    </message>
    <message>
        <source>The pedal&apos;s contents are unknown until an import of its effects succeeds. Import them first.</source>
        <translation>Содержимое педали неизвестно, пока импорт её эффектов не завершится успешно. Сначала импортируйте их.</translation>
    </message>
    <message>
        <source>The pedal has no free page for the chosen effects: choose fewer effects</source>
        <translation>В педали нет свободных страниц для выбранных эффектов: выберите меньше эффектов</translation>
    </message>
    <message>
        <source>The chosen effects take %1% of the pedal&apos;s memory for effects</source>
        <translation>Выбранные эффекты занимают %1% памяти педали, отведённой под эффекты</translation>
    </message>
    <message>
        <source>That is more than the pedal holds: choose fewer effects</source>
        <translation>Это больше, чем вмещает педаль: выберите меньше эффектов</translation>
    </message>
    <message numerus="yes">
        <source>%1 of the catalog&apos;s %n effects are chosen</source>
        <translation>
            <numerusform>Выбрано %1 из %n эффекта каталога</numerusform>
            <numerusform>Выбрано %1 из %n эффектов каталога</numerusform>
            <numerusform>Выбрано %1 из %n эффектов каталога</numerusform>
        </translation>
    </message>
    <message>
        <source>They need more files than the pedal can hold: choose fewer effects</source>
        <translation>Для них нужно больше файлов, чем вмещает педаль: выберите меньше эффектов</translation>
    </message>
    <message>
        <source>Import the pedal&apos;s effects now?</source>
        <translation>Импортировать эффекты педали сейчас?</translation>
    </message>
</context>
<context>
    <name>EffectsView</name>
    <message>
        <source>No data to display, check filters</source>
        <translation>Нет данных для отображения, проверьте фильтры</translation>
    </message>
</context>
<context>
    <name>EffectsViewFocus</name>
    <message>
        <source>Space: select/unselect, L: lock/unlock, Enter: properties</source>
        <translation>Пробел: выбрать/снять выбор, L: закрепить/открепить, Enter: свойства</translation>
    </message>
</context>
<context>
    <name>EffectsWriter</name>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
    <message>
        <source>Total progress:</source>
        <translation>Общий прогресс:</translation>
    </message>
    <message>
        <source>Writing completed</source>
        <translation>Запись завершена</translation>
    </message>
    <message>
        <source>Device is not in normal mode, end write</source>
        <translation>Педаль не в обычном режиме, запись прекращена</translation>
    </message>
    <message>
        <source>Updating FLST_SEQ.ZT2</source>
        <translation>Обновление FLST_SEQ.ZT2</translation>
    </message>
    <message>
        <source>Total progress: %1 of %2</source>
        <translation>Общий прогресс: %1 из %2</translation>
    </message>
    <message>
        <source>Deleting file: %1</source>
        <translation>Удаление файла: %1</translation>
    </message>
    <message>
        <source>Deleting completed</source>
        <translation>Удаление завершено</translation>
    </message>
    <message>
        <source>Writing files</source>
        <translation>Запись файлов</translation>
    </message>
    <message>
        <source>Writing file: %1</source>
        <translation>Запись файла: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1</source>
        <translation>Не удаётся открыть файл: %1</translation>
    </message>
    <message>
        <source>Erasing flash memory</source>
        <translation>Стирание флеш-памяти</translation>
    </message>
    <message>
        <source>FS.bin size is greater than the maximum</source>
        <translation>Размер FS.bin больше допустимого</translation>
    </message>
    <message>
        <source>FS.bin size mismatch</source>
        <translation>Неверный размер FS.bin</translation>
    </message>
    <message>
        <source>Effect file %1 has a repeating index effect - %2

Current file: %3

Previous file: %4</source>
        <translation>У файла эффекта %1 повторяется индекс эффекта - %2

Текущий файл: %3

Предыдущий файл: %4</translation>
    </message>
    <message>
        <source>FLST_SEQ.ZDT was not built.</source>
        <translation>Файл FLST_SEQ.ZDT не создан.</translation>
    </message>
    <message>
        <source>FLST_SEQ.ZT2 was not built.</source>
        <translation>Файл FLST_SEQ.ZT2 не создан.</translation>
    </message>
    <message>
        <source>Common file %1 is missing from the catalog.</source>
        <translation>Общего файла %1 нет в каталоге.</translation>
    </message>
    <message>
        <source>The file-system layout of the current model does not match its catalog entry: the files start at 0x%1 instead of 0x%2.</source>
        <translation>Разметка файловой системы текущей модели не совпадает с её записью в каталоге: файлы начинаются с 0x%1 вместо 0x%2.</translation>
    </message>
    <message>
        <source>The program is closing: nothing was written to the pedal.</source>
        <translation>Программа закрывается: в педаль ничего не записано.</translation>
    </message>
    <message>
        <source>The write was cut short: the pedal&apos;s memory holds only part of the effects. Write the effects again before you use the pedal.</source>
        <translation>Запись прервана: в памяти педали записана лишь часть эффектов. Запишите эффекты ещё раз, прежде чем пользоваться педалью.</translation>
    </message>
    <message>
        <source>The write was cut short: the pedal&apos;s effect list may name effects that it does not hold, or leave out effects that it holds. The next write puts it right.</source>
        <translation>Запись прервана: список эффектов педали может называть эффекты, которых в ней нет, или не называть эффекты, которые в ней есть. Следующая запись это исправит.</translation>
    </message>
    <message numerus="yes">
        <source>The effect list %1 holds at most %n entries, but this choice needs %2. Choose fewer effects.</source>
        <translation>
            <numerusform>Список эффектов %1 вмещает не более %n записи, а для этого выбора нужно %2. Выберите меньше эффектов.</numerusform>
            <numerusform>Список эффектов %1 вмещает не более %n записей, а для этого выбора нужно %2. Выберите меньше эффектов.</numerusform>
            <numerusform>Список эффектов %1 вмещает не более %n записей, а для этого выбора нужно %2. Выберите меньше эффектов.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The version %1 of %2 is longer than %n characters and cannot be written into the pedal.</source>
        <translation>
            <numerusform>Версия %1 эффекта %2 длиннее %n символа и не может быть записана в педаль.</numerusform>
            <numerusform>Версия %1 эффекта %2 длиннее %n символов и не может быть записана в педаль.</numerusform>
            <numerusform>Версия %1 эффекта %2 длиннее %n символов и не может быть записана в педаль.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n bytes</source>
        <translation>
            <numerusform>%n байт</numerusform>
            <numerusform>%n байта</numerusform>
            <numerusform>%n байт</numerusform>
        </translation>
    </message>
    <message>
        <source>File %1 has %2, but its catalog record gives %3 in %4; it is not written to the pedal.</source>
        <translation>Файл %1 занимает %2, а в его записи каталога указано %3 в %4; он не записывается в педаль.</translation>
    </message>
    <message numerus="yes">
        <source>%n pages</source>
        <comment>in how many pages</comment>
        <translation>
            <numerusform>%n странице</numerusform>
            <numerusform>%n страницах</numerusform>
            <numerusform>%n страницах</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The file-system image holds at most %n files, but this choice needs %1. Choose fewer effects.</source>
        <translation>
            <numerusform>Образ файловой системы вмещает не более %n файла, а для этого выбора нужно %1. Выберите меньше эффектов.</numerusform>
            <numerusform>Образ файловой системы вмещает не более %n файлов, а для этого выбора нужно %1. Выберите меньше эффектов.</numerusform>
            <numerusform>Образ файловой системы вмещает не более %n файлов, а для этого выбора нужно %1. Выберите меньше эффектов.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The file name %1 is longer than %n characters and cannot be written into the pedal.</source>
        <translation>
            <numerusform>Имя файла %1 длиннее %n символа и не может быть записано в педаль.</numerusform>
            <numerusform>Имя файла %1 длиннее %n символов и не может быть записано в педаль.</numerusform>
            <numerusform>Имя файла %1 длиннее %n символов и не может быть записано в педаль.</numerusform>
        </translation>
    </message>
    <message>
        <source>The pedal&apos;s contents are not what the last import read: import its effects again before you write.</source>
        <translation>Содержимое педали не то, что прочитал последний импорт: импортируйте её эффекты снова, прежде чем записывать.</translation>
    </message>
    <message>
        <source>Checking the pedal&apos;s files</source>
        <translation>Проверка файлов педали</translation>
    </message>
</context>
<context>
    <name>Experimental</name>
    <message>
        <source>Cannot open file: %1</source>
        <translation>Не удаётся открыть файл: %1</translation>
    </message>
</context>
<context>
    <name>ExperimentalFrame</name>
    <message>
        <source>Open Midi port</source>
        <translation>Открыть MIDI-порт</translation>
    </message>
    <message>
        <source>Close Midi port</source>
        <translation>Закрыть MIDI-порт</translation>
    </message>
    <message>
        <source>Get FS size</source>
        <translation>Размер ФС</translation>
    </message>
    <message>
        <source>Get file list</source>
        <translation>Список файлов</translation>
    </message>
    <message>
        <source>Get file info</source>
        <translation>Сведения о файле</translation>
    </message>
    <message>
        <source>Download file</source>
        <translation>Скачать файл</translation>
    </message>
    <message>
        <source>Upload file</source>
        <translation>Загрузить файл</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Удалить файл</translation>
    </message>
    <message>
        <source>Erase result</source>
        <translation>Очистить результат</translation>
    </message>
</context>
<context>
    <name>ExperimentalTopToolBar</name>
    <message>
        <source>Write FS bin from file</source>
        <translation>Записать образ ФС из файла</translation>
    </message>
    <message>
        <source>Write FW bin from file</source>
        <translation>Записать прошивку из файла</translation>
    </message>
    <message>
        <source>Write FW with Boot bin from file</source>
        <translation>Записать прошивку с загрузчиком из файла</translation>
    </message>
    <message>
        <source>Open FS binary file</source>
        <translation>Открыть файл образа ФС</translation>
    </message>
    <message>
        <source>Open FW binary file</source>
        <translation>Открыть файл прошивки</translation>
    </message>
    <message>
        <source>Open FW with Boot binary file</source>
        <translation>Открыть файл прошивки с загрузчиком</translation>
    </message>
</context>
<context>
    <name>FilterSwitch</name>
    <message>
        <source>Other</source>
        <translation>Другие</translation>
    </message>
</context>
<context>
    <name>Filters</name>
    <message>
        <source>Effect types:</source>
        <translation>Типы эффектов:</translation>
    </message>
    <message>
        <source>Effects from devices:</source>
        <translation>Эффекты устройств:</translation>
    </message>
    <message>
        <source>Effects:</source>
        <translation>Эффекты:</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Select all visible effects (%1)</source>
        <translation>Выбрать все видимые эффекты (%1)</translation>
    </message>
    <message>
        <source>Unselect All</source>
        <translation>Снять выбор</translation>
    </message>
    <message>
        <source>Unselect all visible effects (%1)</source>
        <translation>Снять выбор со всех видимых эффектов (%1)</translation>
    </message>
</context>
<context>
    <name>FirmwareFrame</name>
    <message>
        <source>- while holding &quot;Parameter 1&quot; button, turn on device</source>
        <translation>- удерживая кнопку &quot;Parameter 1&quot;, включите педаль</translation>
    </message>
    <message>
        <source>- when the display appears &quot;All INITIALIZE&quot;,
 press the FOOTSWITCH to start initialization of the device</source>
        <translation>- когда на дисплее появится &quot;All INITIALIZE&quot;,
 нажмите FOOTSWITCH, чтобы начать инициализацию педали</translation>
    </message>
    <message>
        <source>- while holding &quot;Home&quot; button, turn on device</source>
        <translation>- удерживая кнопку &quot;Home&quot;, включите педаль</translation>
    </message>
    <message>
        <source>- when the display appears &quot;All INITIALIZE&quot;,
 press the &quot;Enter&quot; button to start initialization of the device</source>
        <translation>- когда на дисплее появится &quot;All INITIALIZE&quot;,
 нажмите кнопку &quot;Enter&quot;, чтобы начать инициализацию педали</translation>
    </message>
    <message>
        <source>- while holding &quot;Mode switch&quot; button, turn on device</source>
        <translation>- удерживая кнопку &quot;Mode switch&quot;, включите педаль</translation>
    </message>
    <message>
        <source>- when the display appears &quot;All INITIALIZE&quot;,
 select with &quot;Parameter knob 1&quot; YES, 
 press any of the footswitches, to start initialization of the device</source>
        <translation>- когда на дисплее появится &quot;All INITIALIZE&quot;,
 выберите ручкой &quot;Parameter knob 1&quot; YES, 
 нажмите любой из футсвитчей, чтобы начать инициализацию педали</translation>
    </message>
    <message>
        <source>- while holding &quot;Control knob&quot;, set the POWER switch to ON</source>
        <translation>- удерживая &quot;Control knob&quot;, переведите выключатель POWER в положение ON</translation>
    </message>
    <message>
        <source>- when the display appears &quot;All INITIALIZE&quot;,
 turn &quot;Control knob&quot; to select YES&quot; 
 - press &quot;Control knob&quot; to start initialization of the device</source>
        <translation>- когда на дисплее появится &quot;All INITIALIZE&quot;,
 поверните &quot;Control knob&quot;, чтобы выбрать YES 
 - нажмите &quot;Control knob&quot;, чтобы начать инициализацию педали</translation>
    </message>
    <message>
        <source>Unknown device model</source>
        <translation>Неизвестная модель педали</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Device not connected</source>
        <translation>Педаль не подключена</translation>
    </message>
    <message>
        <source>Firmware change is not supported for this device model</source>
        <translation>Смена прошивки для этой модели педали не поддерживается</translation>
    </message>
    <message>
        <source>Change firmware to:</source>
        <translation>Сменить прошивку на:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Начать</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>When changing the firmware, overwriting only the Main and Preset sections,
The Boot does not drop. Because of this, the risk of device failure is minimal.
The list of effects does not appear, the work of presets is not guaranteed.

Make sure you have working USB cables and ports for your computer and pedals.
If an error occurs, it is recommended to update the firmware with the original firmware update utility.</source>
        <translation>При смене прошивки перезаписываются только разделы Main и Preset,
раздел Boot не затрагивается. Поэтому риск вывести педаль из строя минимален.
Список эффектов не появляется, работа пресетов не гарантируется.

Убедитесь, что USB-кабели и порты компьютера и педали исправны.
Если произойдёт ошибка, рекомендуется обновить прошивку оригинальной утилитой обновления прошивки.</translation>
    </message>
    <message>
        <source>After changing the firmware for correct operation, it is recommended to reset the settings to the factory:</source>
        <translation>После смены прошивки для правильной работы рекомендуется сбросить настройки до заводских:</translation>
    </message>
    <message>
        <source>- turn off device</source>
        <translation>- выключите педаль</translation>
    </message>
</context>
<context>
    <name>FolderRow</name>
    <message>
        <source>Folder not selected</source>
        <translation>Папка не выбрана</translation>
    </message>
</context>
<context>
    <name>FsWriter</name>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
    <message>
        <source>The file system image was written only in part. Write it again before you use the pedal.</source>
        <translation>Образ файловой системы записан лишь частично. Запишите его ещё раз, прежде чем пользоваться педалью.</translation>
    </message>
</context>
<context>
    <name>FwChanger</name>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
    <message>
        <source>The firmware change was cut short. Run it again before you use the pedal.</source>
        <translation>Смена прошивки прервана. Повторите её, прежде чем пользоваться педалью.</translation>
    </message>
</context>
<context>
    <name>FwWriter</name>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
    <message>
        <source>The firmware image was written only in part. Write it again before you use the pedal.</source>
        <translation>Образ прошивки записан лишь частично. Запишите его ещё раз, прежде чем пользоваться педалью.</translation>
    </message>
</context>
<context>
    <name>JobFailureText</name>
    <message>
        <source>The pedal stopped answering. Check that it is switched on and its USB cable is plugged in, then try again.</source>
        <translation>Педаль перестала отвечать. Проверьте, что она включена и её USB-кабель подключён, затем повторите попытку.</translation>
    </message>
    <message>
        <source>The pedal reported an error or sent a reply that cannot be read. Switch the pedal off and on again, then try again.</source>
        <translation>Педаль сообщила об ошибке или прислала ответ, который не удаётся разобрать. Выключите и снова включите педаль, затем повторите попытку.</translation>
    </message>
    <message>
        <source>The pedal could not be reached. Check that it is connected and that no other program uses its MIDI ports, then try again.</source>
        <translation>Не удалось связаться с педалью. Проверьте, что она подключена и её MIDI-порты не заняты другой программой, затем повторите попытку.</translation>
    </message>
    <message>
        <source>Details: %1</source>
        <translation>Подробности: %1</translation>
    </message>
    <message>
        <source>The pedal is not in its normal mode, so nothing was written to it. Switch the pedal off and on again so that it starts in its normal mode, then write again.</source>
        <translation>Педаль не в обычном режиме, поэтому в неё ничего не записано. Выключите педаль и включите снова, чтобы она запустилась в обычном режиме, затем повторите запись.</translation>
    </message>
</context>
<context>
    <name>ListFileDialog</name>
    <message>
        <source>untitled</source>
        <translation>без имени</translation>
    </message>
</context>
<context>
    <name>Midi</name>
    <message>
        <source>Error open device port</source>
        <translation>Ошибка открытия порта педали</translation>
    </message>
    <message>
        <source>Device not found</source>
        <translation>Педаль не найдена</translation>
    </message>
    <message>
        <source>Check device: response time from the device has expired</source>
        <translation>Проверка педали: время ожидания ответа педали истекло</translation>
    </message>
    <message>
        <source>The response time from the device has expired</source>
        <translation>Время ожидания ответа педали истекло</translation>
    </message>
    <message>
        <source>The reply from the device is too short</source>
        <translation>Ответ педали слишком короткий</translation>
    </message>
    <message>
        <source>No answer from device - close File 1</source>
        <translation>Нет ответа педали - закрытие файла 1</translation>
    </message>
    <message>
        <source>No answer from device - close File 2</source>
        <translation>Нет ответа педали - закрытие файла 2</translation>
    </message>
    <message>
        <source>Delete file, no answer from device</source>
        <translation>Удаление файла: нет ответа педали</translation>
    </message>
    <message>
        <source>Error deleting file %1</source>
        <translation>Ошибка удаления файла %1</translation>
    </message>
    <message>
        <source>No answer from device - Get File List</source>
        <translation>Нет ответа педали - получение списка файлов</translation>
    </message>
    <message>
        <source>File %1 not found</source>
        <translation>Файл %1 не найден</translation>
    </message>
    <message>
        <source>Reading file</source>
        <translation>Чтение файла</translation>
    </message>
    <message>
        <source>Error reading file %1</source>
        <translation>Ошибка чтения файла %1</translation>
    </message>
    <message>
        <source>Checksum error</source>
        <translation>Ошибка контрольной суммы</translation>
    </message>
    <message>
        <source>Write file, set file name. The response time from the device has expired</source>
        <translation>Запись файла, передача имени файла: время ожидания ответа педали истекло</translation>
    </message>
    <message>
        <source>Error writing file %1, bad file name or file exist</source>
        <translation>Ошибка записи файла %1: неверное имя файла или файл уже существует</translation>
    </message>
    <message>
        <source>Write file</source>
        <translation>Запись файла</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Ошибка записи файла %1</translation>
    </message>
    <message>
        <source>Writing error, bad packet</source>
        <translation>Ошибка записи: повреждённый пакет</translation>
    </message>
    <message>
        <source>Error open file %1</source>
        <translation>Не удаётся открыть файл: %1</translation>
    </message>
    <message>
        <source>Erase Flash: response time from the device has expired</source>
        <translation>Стирание флеш-памяти: время ожидания ответа педали истекло</translation>
    </message>
    <message>
        <source>Erase flash memory error</source>
        <translation>Ошибка стирания флеш-памяти</translation>
    </message>
    <message>
        <source>Data transmit: response time from the device has expired</source>
        <translation>Передача данных: время ожидания ответа педали истекло</translation>
    </message>
    <message>
        <source>Write error</source>
        <translation>Ошибка записи</translation>
    </message>
    <message>
        <source>Start data transmit</source>
        <translation>Начало передачи данных</translation>
    </message>
    <message>
        <source>Data transmit</source>
        <translation>Передача данных</translation>
    </message>
    <message>
        <source>Start data transmit - </source>
        <translation>Начало передачи данных - </translation>
    </message>
    <message>
        <source>Data transmit - </source>
        <translation>Передача данных - </translation>
    </message>
    <message>
        <source>Exit firmware update mode error</source>
        <translation>Ошибка выхода из режима обновления прошивки</translation>
    </message>
    <message>
        <source>Completed, restart your device</source>
        <translation>Готово, перезапустите педаль</translation>
    </message>
    <message>
        <source>Completed, reboot your device with factory reset</source>
        <translation>Готово, перезапустите педаль со сбросом к заводским настройкам</translation>
    </message>
    <message>
        <source>Exit fs write error</source>
        <translation>Ошибка завершения записи образа FS</translation>
    </message>
    <message>
        <source>Completed, reboot your device</source>
        <translation>Готово, перезапустите педаль</translation>
    </message>
    <message>
        <source>Exit fw write error</source>
        <translation>Ошибка завершения записи прошивки</translation>
    </message>
    <message>
        <source>Start changing firmware</source>
        <translation>Начало смены прошивки</translation>
    </message>
    <message>
        <source>Error open file Main.bin from resource</source>
        <translation>Не удаётся открыть файл Main.bin из ресурсов</translation>
    </message>
    <message>
        <source>Erasing flash memory for Main_Info.bin</source>
        <translation>Стирание флеш-памяти для Main_Info.bin</translation>
    </message>
    <message>
        <source>Error open file Main_Info.bin from resource</source>
        <translation>Не удаётся открыть файл Main_Info.bin из ресурсов</translation>
    </message>
    <message>
        <source>Erasing flash memory for Main.bin</source>
        <translation>Стирание флеш-памяти для Main.bin</translation>
    </message>
    <message>
        <source>Erasing flash memory for Preset.bin</source>
        <translation>Стирание флеш-памяти для Preset.bin</translation>
    </message>
    <message>
        <source>Error open file Preset.bin from resource</source>
        <translation>Не удаётся открыть файл Preset.bin из ресурсов</translation>
    </message>
    <message>
        <source>Changing firmware completed</source>
        <translation>Смена прошивки завершена</translation>
    </message>
    <message>
        <source>Start writing FS</source>
        <translation>Начало записи образа FS</translation>
    </message>
    <message>
        <source>Start writing FW</source>
        <translation>Начало записи прошивки</translation>
    </message>
    <message>
        <source>FS file size too small</source>
        <translation>Файл образа FS слишком мал</translation>
    </message>
    <message>
        <source>Fw file size too small</source>
        <translation>Файл прошивки слишком мал</translation>
    </message>
    <message>
        <source>FS file size too large</source>
        <translation>Файл образа FS слишком велик</translation>
    </message>
    <message>
        <source>Fw file size too large</source>
        <translation>Файл прошивки слишком велик</translation>
    </message>
    <message>
        <source>Erasing flash memory for FS.bin</source>
        <translation>Стирание флеш-памяти для FS.bin</translation>
    </message>
    <message>
        <source>Erasing flash memory for FW</source>
        <translation>Стирание флеш-памяти для прошивки</translation>
    </message>
    <message>
        <source>Writing FS bin completed</source>
        <translation>Запись образа FS завершена</translation>
    </message>
    <message>
        <source>Writing FW bin completed</source>
        <translation>Запись прошивки завершена</translation>
    </message>
    <message>
        <source>Error request current patch number</source>
        <translation>Ошибка запроса номера текущего патча</translation>
    </message>
    <message>
        <source>Start importing installed effects</source>
        <translation>Начало импорта установленных эффектов</translation>
    </message>
    <message>
        <source>Import installed effects</source>
        <translation>Импорт установленных эффектов</translation>
    </message>
    <message>
        <source>Import installed effects completed</source>
        <translation>Импорт установленных эффектов завершён</translation>
    </message>
    <message>
        <source>Parsing FLST_SEQ.ZT2</source>
        <translation>Разбор FLST_SEQ.ZT2</translation>
    </message>
    <message>
        <source>Reading file information</source>
        <translation>Чтение сведений о файлах</translation>
    </message>
    <message>
        <source>The pedal could not be put back as it was: its own patch and program will be restored when it is connected again.</source>
        <translation>Не удалось вернуть педаль в прежнее состояние: её патч и программа будут восстановлены при следующем подключении.</translation>
    </message>
    <message>
        <source>The pedal&apos;s patch could not be kept in %1, so the read did not change the pedal.</source>
        <translation>Не удалось сохранить патч педали в %1, поэтому чтение педаль не затронуло.</translation>
    </message>
    <message>
        <source>The program is closing: the pedal was not read.</source>
        <translation>Программа закрывается: педаль не прочитана.</translation>
    </message>
    <message>
        <source>A message for the pedal was not sent: its byte %1 is %2 (hexadecimal), and a MIDI message carries only bytes below 80 after its first. A file name with a letter outside plain ASCII gives such a byte.</source>
        <translation>Сообщение для педали не отправлено: его байт %1 равен %2 (в шестнадцатеричной записи), а сообщение MIDI после первого байта может нести только байты меньше 80. Такой байт даёт имя файла с буквой вне простого ASCII.</translation>
    </message>
    <message>
        <source>File %1 on the pedal is larger than such a file can be, so it was not read.</source>
        <translation>Файл %1 в педали больше, чем может быть такой файл, поэтому он не прочитан.</translation>
    </message>
    <message>
        <source>The pedal&apos;s effect list is damaged, so the import deleted no effect from the pedal and shows the effects it holds as the catalog knows them. The next write puts the pedal&apos;s effect list right.</source>
        <translation>Список эффектов педали повреждён, поэтому импорт не удалил из педали ни одного эффекта и показывает эффекты, которые в ней есть, так, как их знает каталог. Следующая запись исправит список эффектов педали.</translation>
    </message>
    <message>
        <source>The %1 is put back as it was before the import that was cut short: its own patch and program are restored.</source>
        <translation>Педаль %1 возвращена в состояние до прерванного импорта: её патч и программа восстановлены.</translation>
    </message>
    <message>
        <source>The %1 could not be put back as it was: what was kept of its own patch and program is damaged, so program %2 still holds a test patch.</source>
        <translation>Не удалось вернуть педаль %1 в прежнее состояние: сохранённые патч и программа повреждены, поэтому в программе %2 остался тестовый патч.</translation>
    </message>
    <message>
        <source>The damaged record is kept as %1.</source>
        <translation>Повреждённая запись сохранена как %1.</translation>
    </message>
    <message>
        <source>The pedal&apos;s file list is damaged: one of its entries names no file properly. The pedal was left as it is.</source>
        <translation>Список файлов педали повреждён: одна из его записей не содержит правильного имени файла. Педаль оставлена как есть.</translation>
    </message>
    <message>
        <source>The pedal&apos;s file list is damaged: it names the file %1 twice. The pedal was left as it is.</source>
        <translation>Список файлов педали повреждён: файл %1 назван в нём дважды. Педаль оставлена как есть.</translation>
    </message>
    <message>
        <source>The pedal did not answer with a program of its own when asked for its current one, so the import left the pedal as it was.</source>
        <translation>На запрос текущей программы педаль не назвала ни одну из своих программ, поэтому импорт оставил педаль как была.</translation>
    </message>
    <message>
        <source>The pedal did not send a whole patch of the %1 for its program %2, so the import wrote no test patch and put the pedal back on its own program.</source>
        <translation>Педаль не прислала целый патч %1 для своей программы %2, поэтому импорт не записал ни одного тестового патча и вернул педаль на её программу.</translation>
    </message>
    <message numerus="yes">
        <source>The pedal&apos;s file list is damaged: it goes on past the %n files a pedal&apos;s file system can hold. The pedal was left as it is.</source>
        <translation>
            <numerusform>Список файлов педали повреждён: в нём больше %n файла — больше, чем может вместить файловая система педали. Педаль оставлена как есть.</numerusform>
            <numerusform>Список файлов педали повреждён: в нём больше %n файлов — больше, чем может вместить файловая система педали. Педаль оставлена как есть.</numerusform>
            <numerusform>Список файлов педали повреждён: в нём больше %n файлов — больше, чем может вместить файловая система педали. Педаль оставлена как есть.</numerusform>
        </translation>
    </message>
    <message>
        <source>Firmware part %1 has %2, which does not fit the %3 (%4) of its area; nothing was written to the pedal.</source>
        <translation>Часть прошивки %1 занимает %2 и не помещается в отведённую ей область из %3 (%4); в педаль ничего не записано.</translation>
    </message>
    <message numerus="yes">
        <source>%n bytes</source>
        <translation>
            <numerusform>%n байт</numerusform>
            <numerusform>%n байта</numerusform>
            <numerusform>%n байт</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pages</source>
        <comment>of an area</comment>
        <translation>
            <numerusform>%n страницы</numerusform>
            <numerusform>%n страниц</numerusform>
            <numerusform>%n страниц</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The pedal&apos;s file list is damaged: it gives the file %1 a size of %2 bytes, more than its whole file system holds. The pedal was left as it is.</source>
        <translation>
            <numerusform>Список файлов педали повреждён: в нём у файла %1 размер %2 байт, больше, чем вмещает вся её файловая система. Педаль оставлена как есть.</numerusform>
            <numerusform>Список файлов педали повреждён: в нём у файла %1 размер %2 байта, больше, чем вмещает вся её файловая система. Педаль оставлена как есть.</numerusform>
            <numerusform>Список файлов педали повреждён: в нём у файла %1 размер %2 байт, больше, чем вмещает вся её файловая система. Педаль оставлена как есть.</numerusform>
        </translation>
    </message>
    <message>
        <source>The pedal has no effect list yet, so the import deleted no effect from the pedal and shows the effects it holds as the catalog knows them. The next write gives the pedal its effect list.</source>
        <translation>У педали ещё нет списка эффектов, поэтому импорт не удалил из педали ни одного эффекта и показывает эффекты, которые в ней есть, так, как их знает каталог. Следующая запись создаст в педали список эффектов.</translation>
    </message>
</context>
<context>
    <name>ProgressWindow</name>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>File &quot;%1&quot; not found, reinstall application</source>
        <translation>Файл &quot;%1&quot; не найден, переустановите программу</translation>
    </message>
</context>
<context>
    <name>ReadAllPatchesProgressWindow</name>
    <message>
        <source>Read patches progress</source>
        <translation>Ход чтения патчей</translation>
    </message>
</context>
<context>
    <name>ReadProgressWindow</name>
    <message>
        <source>Import progress</source>
        <translation>Ход импорта</translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>File %1 not found</source>
        <translation>Файл %1 не найден</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 не является обычным файлом</translation>
    </message>
    <message>
        <source>%1 is a symbolic link, it is not written through</source>
        <translation>%1 — символическая ссылка, запись через неё не выполняется</translation>
    </message>
    <message>
        <source>Error reading file %1</source>
        <translation>Ошибка чтения файла %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1</source>
        <translation>Не удаётся открыть файл: %1</translation>
    </message>
    <message numerus="yes">
        <source>File %1 is larger than %n bytes</source>
        <translation>
            <numerusform>Файл %1 больше %n байта</numerusform>
            <numerusform>Файл %1 больше %n байт</numerusform>
            <numerusform>Файл %1 больше %n байт</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RtMidiPort</name>
    <message>
        <source>No MIDI interface available</source>
        <translation>Нет доступного MIDI-интерфейса</translation>
    </message>
</context>
<context>
    <name>SaveFileDialog</name>
    <message>
        <source>Up</source>
        <translation>Вверх</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Имя:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Тип:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Replace file</source>
        <translation>Замена файла</translation>
    </message>
    <message>
        <source>A file named &quot;%1&quot; already exists. Replace it?</source>
        <translation>Файл «%1» уже существует. Заменить его?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
</context>
<context>
    <name>SettingsFrame</name>
    <message>
        <source>Reading effects from a file will work after restarting the program</source>
        <translation>Чтение эффектов из файлов начнёт работать после перезапуска программы</translation>
    </message>
    <message>
        <source>The changes will take effect after restarting the program</source>
        <translation>Изменения вступят в силу после перезапуска программы</translation>
    </message>
    <message>
        <source>Interface:</source>
        <translation>Интерфейс:</translation>
    </message>
    <message>
        <source>Theme:</source>
        <translation>Тема:</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Тёмная</translation>
    </message>
    <message>
        <source>Effect icons contrast:</source>
        <translation>Контраст значков эффектов:</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низкий</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Средний</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Высокий</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Язык:</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Misc:</source>
        <translation>Разное:</translation>
    </message>
    <message>
        <source>Write shrinked effects:</source>
        <translation>Записывать сжатые эффекты:</translation>
    </message>
    <message>
        <source>Сheck for a newer version of effects:</source>
        <translation>Проверять наличие новых версий эффектов:</translation>
    </message>
    <message>
        <source>Check for smaller size effects:</source>
        <translation>Проверять наличие эффектов меньшего размера:</translation>
    </message>
    <message>
        <source>Check for program update on startup:</source>
        <translation>Проверять обновления программы при запуске:</translation>
    </message>
    <message>
        <source>Write debug log:</source>
        <translation>Вести отладочный журнал:</translation>
    </message>
    <message>
        <source>Writing the debug log will work after restarting the program</source>
        <translation>Отладочный журнал начнёт вестись после перезапуска программы</translation>
    </message>
    <message>
        <source>Write drum samples:</source>
        <translation>Записывать сэмплы ударных:</translation>
    </message>
    <message>
        <source>Load last effect list on startup:</source>
        <translation>Открывать последний список эффектов при запуске:</translation>
    </message>
    <message>
        <source>Effect list changes:</source>
        <translation>Изменения списка эффектов:</translation>
    </message>
    <message>
        <source>Autosave</source>
        <translation>Сохранять автоматически</translation>
    </message>
    <message>
        <source>Ask save</source>
        <translation>Спрашивать</translation>
    </message>
    <message>
        <source>Don&apos;t save</source>
        <translation>Не сохранять</translation>
    </message>
    <message>
        <source>Read effects from folder:</source>
        <translation>Чтение эффектов из папки:</translation>
    </message>
    <message>
        <source>Read ZDL effects:</source>
        <translation>Читать эффекты ZDL:</translation>
    </message>
    <message>
        <source>Folder ZDL effects:</source>
        <translation>Папка эффектов ZDL:</translation>
    </message>
    <message>
        <source>Prefer effects from folder when reading from device:</source>
        <translation>При чтении из педали предпочитать эффекты из папки:</translation>
    </message>
    <message>
        <source>Read ZD2 effects:</source>
        <translation>Читать эффекты ZD2:</translation>
    </message>
    <message>
        <source>Folder ZD2 effects:</source>
        <translation>Папка эффектов ZD2:</translation>
    </message>
    <message>
        <source>Replace type number:</source>
        <translation>Заменять номер типа:</translation>
    </message>
    <message>
        <source>Replace 0xC index:</source>
        <translation>Заменять индекс 0xC:</translation>
    </message>
    <message>
        <source>No update server is set up for this installation</source>
        <translation>Для этой установки не задан сервер обновлений</translation>
    </message>
</context>
<context>
    <name>SideToolBar</name>
    <message>
        <source>Effects</source>
        <translation>Эффекты</translation>
    </message>
    <message>
        <source>Firmware change</source>
        <translation>Смена прошивки</translation>
    </message>
    <message>
        <source>Experimental functions</source>
        <translation>Экспериментальные функции</translation>
    </message>
    <message>
        <source>Custom effects</source>
        <translation>Пользовательские эффекты</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>About program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Update program</source>
        <translation>Обновить программу</translation>
    </message>
    <message>
        <source>Save effect list before update program?</source>
        <translation>Сохранить список эффектов перед обновлением программы?</translation>
    </message>
    <message>
        <source>New version %1 available</source>
        <translation>Доступна новая версия %1</translation>
    </message>
</context>
<context>
    <name>StartupResources</name>
    <message>
        <source>Looked for it in the folder &quot;%1&quot;</source>
        <translation>Файл искали в папке &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>ThreadManager</name>
    <message>
        <source>Another operation with the pedal is still running. Try again when it has ended.</source>
        <translation>Другая операция с педалью ещё выполняется. Повторите попытку, когда она завершится.</translation>
    </message>
    <message>
        <source>Timeout expired</source>
        <translation>Время ожидания истекло</translation>
    </message>
    <message>
        <source>The program is closing: no new operation with the pedal is started.</source>
        <translation>Программа закрывается: новая операция с педалью не запускается.</translation>
    </message>
    <message>
        <source>The operation with the pedal was interrupted before it ended.</source>
        <translation>Операция с педалью была прервана до её завершения.</translation>
    </message>
</context>
<context>
    <name>TopToolBar</name>
    <message>
        <source>Connected</source>
        <translation>Подключена</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Не подключена</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Поддержать</translation>
    </message>
    <message>
        <source>Connected, update mode</source>
        <translation>Подключена, режим прошивки</translation>
    </message>
</context>
<context>
    <name>UpdateMessageDialog</name>
    <message>
        <source>Question</source>
        <translation>Вопрос</translation>
    </message>
    <message>
        <source>More details on the website</source>
        <translation>Подробнее на сайте</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>UpdateProgramWindow</name>
    <message>
        <source>Program update</source>
        <translation>Обновление программы</translation>
    </message>
    <message>
        <source>Download: 0%</source>
        <translation>Загрузка: 0%</translation>
    </message>
    <message>
        <source>Download: %1%</source>
        <translation>Загрузка: %1%</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Ошибка обновления</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>URL is emtpy</source>
        <translation>URL пуст</translation>
    </message>
    <message>
        <source>Download completed</source>
        <translation>Загрузка завершена</translation>
    </message>
    <message>
        <source>Download error: code - %1</source>
        <translation>Ошибка загрузки: код %1</translation>
    </message>
    <message>
        <source>Download canceled</source>
        <translation>Загрузка отменена</translation>
    </message>
    <message>
        <source>Download error: setup file not found</source>
        <translation>Ошибка загрузки: файл установки не найден</translation>
    </message>
    <message>
        <source>Download error: hash mismatch</source>
        <translation>Ошибка загрузки: контрольная сумма не совпадает</translation>
    </message>
    <message>
        <source>Download error: setup could not be started</source>
        <translation>Ошибка загрузки: не удалось запустить установку</translation>
    </message>
    <message>
        <source>Download error: the address of the setup is not an https address</source>
        <translation>Ошибка загрузки: адрес установщика не является адресом https</translation>
    </message>
</context>
<context>
    <name>WriteDoubleProgressWindow</name>
    <message>
        <source>Write progress</source>
        <translation>Ход записи</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>WriteProgressWindow</name>
    <message>
        <source>Write progress</source>
        <translation>Ход записи</translation>
    </message>
</context>
<context>
    <name>effectState</name>
    <message>
        <source>The next write uploads this effect to the pedal</source>
        <translation>Следующая запись загрузит этот эффект в педаль</translation>
    </message>
    <message>
        <source>The next write replaces this effect in the pedal with a newer or smaller file</source>
        <translation>Следующая запись заменит этот эффект в педали более новым или меньшим файлом</translation>
    </message>
    <message>
        <source>The next write deletes this effect from the pedal</source>
        <translation>Следующая запись удалит этот эффект из педали</translation>
    </message>
    <message>
        <source>In the pedal; the next write leaves it as it is</source>
        <translation>В педали; следующая запись оставит его как есть</translation>
    </message>
    <message>
        <source>Selected; the next write puts it into the pedal</source>
        <translation>Выбран; следующая запись запишет его в педаль</translation>
    </message>
    <message>
        <source>Not available for %1</source>
        <translation>Недоступен для %1</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Fatal error</source>
        <translation>Критическая ошибка</translation>
    </message>
    <message>
        <source>Save effect list before exiting program?</source>
        <translation>Сохранить список эффектов перед выходом из программы?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Effects list file: %1</source>
        <translation>Файл списка эффектов: %1</translation>
    </message>
</context>
<context>
    <name>saveFunctions</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Error loading effects list file: %1</source>
        <translation>Ошибка загрузки файла списка эффектов: %1</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Сохранение файла</translation>
    </message>
    <message>
        <source>Save changes in file?</source>
        <translation>Сохранить изменения в файле?</translation>
    </message>
    <message>
        <source>Save changes in file: &quot;%1&quot;?</source>
        <translation>Сохранить изменения в файле &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
</context>
</TS>
