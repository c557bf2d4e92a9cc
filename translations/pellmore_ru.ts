<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>TMainForm</name>
    <message>
        <source>Pellmore</source>
        <translation>Pellmore</translation>
    </message>
</context>
<context>
    <name>TSettingsPanel</name>
    <message>
        <source>Player name:</source>
        <translation>Имя игрока:</translation>
    </message>
    <message>
        <source> MIDI device </source>
        <translation> Драйвер MIDI </translation>
    </message>
    <message>
        <source>Play music</source>
        <translation>Включить музыку</translation>
    </message>
    <message>
        <source> Sound </source>
        <translation> Опции звука </translation>
    </message>
    <message>
        <source>Play sound effects</source>
        <translation>Включить звук</translation>
    </message>
    <message>
        <source>Show debug counters</source>
        <translation>Показывать отладочную фигню</translation>
    </message>
    <message>
        <source>Show aim</source>
        <translation>Показывать прицел</translation>
    </message>
    <message>
        <source>Music volume</source>
        <translation>Громкость музыки</translation>
    </message>
    <message>
        <source>Effects volume</source>
        <translation>Громкость эффектов</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Settings cannot be saved: %1 cannot be read</source>
        <translation>Настройки не сохранить: %1 не читается</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Error saving settings to %1</source>
        <translation>Ошибка сохранения настроек в %1</translation>
    </message>
</context>
<context>
    <name>TGButtons</name>
    <message>
        <source>Game</source>
        <translation>Game</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Рекорды</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Next round</source>
        <translation>Следующий раунд</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Two players</source>
        <translation>Два игрока</translation>
    </message>
    <message>
        <source>Network game</source>
        <translation>Игра по сети</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Онлайн</translation>
    </message>
</context>
<context>
    <name>THelp</name>
    <message>
        <source>How to play Pellmore</source>
        <translation>Как играть в Pellmore</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Клавиши</translation>
    </message>
    <message>
        <source>Rules</source>
        <translation>Правила</translation>
    </message>
    <message>
        <source>Left, Right</source>
        <translation>Влево, вправо</translation>
    </message>
    <message>
        <source>drive backward, forward (on your turn)</source>
        <translation>ехать назад, вперёд (в свой ход)</translation>
    </message>
    <message>
        <source>Up, Down</source>
        <translation>Вверх, вниз</translation>
    </message>
    <message>
        <source>turn the barrel</source>
        <translation>поворачивать ствол</translation>
    </message>
    <message>
        <source>Space or keypad 0</source>
        <translation>Пробел или 0 на цифровом блоке</translation>
    </message>
    <message>
        <source>fire</source>
        <translation>выстрел</translation>
    </message>
    <message>
        <source>1, 2, 3, 4</source>
        <translation>1, 2, 3, 4</translation>
    </message>
    <message>
        <source>choose a weapon, as a click on its box does</source>
        <translation>выбрать оружие, как щелчком по его значку</translation>
    </message>
    <message>
        <source>P or Pause</source>
        <translation>P или Pause</translation>
    </message>
    <message>
        <source>pause the battle, and go on</source>
        <translation>пауза и продолжение боя</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>back to the menu (a battle is given up)</source>
        <translation>в меню (бой будет брошен)</translation>
    </message>
    <message>
        <source>R after a round</source>
        <translation>R после раунда</translation>
    </message>
    <message>
        <source>watch it again; F: four times faster</source>
        <translation>посмотреть его снова; F: вчетверо быстрее</translation>
    </message>
    <message>
        <source>Ctrl+Plus, Ctrl+Minus, F11</source>
        <translation>Ctrl+Плюс, Ctrl+Минус, F11</translation>
    </message>
    <message>
        <source>window larger, smaller, full screen</source>
        <translation>окно больше, меньше, во весь экран</translation>
    </message>
    <message>
        <source>Turns last ten seconds. On yours: drive, aim and fire one shell.</source>
        <translation>Ход длится десять секунд. В свой ход: езжайте, цельтесь и сделайте один выстрел.</translation>
    </message>
    <message>
        <source>The turn passes when your shell is gone, or when the time is up.</source>
        <translation>Ход переходит, когда снаряд упал или улетел, или когда время вышло.</translation>
    </message>
    <message>
        <source>There is no power setting: each weapon has a fixed speed and damage.</source>
        <translation>Силы выстрела нет: у каждого оружия своя постоянная скорость и урон.</translation>
    </message>
    <message>
        <source>Weapon %1: speed %2, damage %3, never runs out</source>
        <translation>Оружие %1: скорость %2, урон %3, не кончается</translation>
    </message>
    <message>
        <source>Weapon %1: speed %2, damage %3, from round %4</source>
        <translation>Оружие %1: скорость %2, урон %3, с раунда %4</translation>
    </message>
    <message>
        <source>A won round: %1 points. A lost round ends the game.</source>
        <translation>Выигранный раунд: %1 очков. Проигранный раунд заканчивает игру.</translation>
    </message>
    <message>
        <source>F1 or Esc: close the help; the battle waits meanwhile</source>
        <translation>F1 или Esc: закрыть справку; бой тем временем ждёт</translation>
    </message>
    <message>
        <source>Two players share these keys, each on their own turn; three won rounds take a match.</source>
        <translation>Двое играют этими же клавишами, каждый в свой ход; матч до трёх выигранных раундов.</translation>
    </message>
</context>
<context>
    <name>TResults</name>
    <message>
        <source>Round %1 won!</source>
        <translation>Раунд %1 выигран!</translation>
    </message>
    <message>
        <source>Watching a round counts nothing.</source>
        <translation>Просмотр раунда ничего не засчитывает.</translation>
    </message>
    <message>
        <source>+%1 points: %2 in this game, %3 in all.</source>
        <translation>+%1 очков: %2 за эту игру, всего %3.</translation>
    </message>
    <message>
        <source>Game over: the computer won round %1.</source>
        <translation>Игра окончена: компьютер выиграл раунд %1.</translation>
    </message>
    <message>
        <source>One lost round ends the game.</source>
        <translation>Один проигранный раунд заканчивает игру.</translation>
    </message>
    <message>
        <source>This game: %1 rounds won, %2 points. In all: %3 points.</source>
        <translation>За эту игру: выиграно раундов: %1, очков: %2. Всего очков: %3.</translation>
    </message>
    <message>
        <source>R: watch this round again</source>
        <translation>R: посмотреть этот раунд снова</translation>
    </message>
    <message>
        <source>Esc: back to the menu</source>
        <translation>Esc: назад в меню</translation>
    </message>
</context>
<context>
    <name>TBattleNotes</name>
    <message>
        <source>PAUSE</source>
        <translation>ПАУЗА</translation>
    </message>
    <message>
        <source>P: go on</source>
        <translation>P: продолжить</translation>
    </message>
    <message>
        <source>F1: help</source>
        <translation>F1: справка</translation>
    </message>
    <message>
        <source>REPLAY</source>
        <translation>ПОВТОР</translation>
    </message>
    <message>
        <source>F: four times faster</source>
        <translation>F: вчетверо быстрее</translation>
    </message>
    <message>
        <source>REPLAY x4</source>
        <translation>ПОВТОР x4</translation>
    </message>
    <message>
        <source>F: normal speed</source>
        <translation>F: обычная скорость</translation>
    </message>
</context>
<context>
    <name>TMatch</name>
    <message>
        <source>%1 wins the match!</source>
        <translation>%1 — победитель матча!</translation>
    </message>
    <message>
        <source>%1 won round %2.</source>
        <translation>Раунд %2 за игроком %1.</translation>
    </message>
    <message>
        <source>First to %1 won rounds takes the match.</source>
        <translation>Матч за тем, кто первым выиграет %1 раунда.</translation>
    </message>
    <message>
        <source>The next round starts in a moment.</source>
        <translation>Следующий раунд сейчас начнётся.</translation>
    </message>
</context>
<context>
    <name>TNameDialog</name>
    <message>
        <source>Two players</source>
        <translation>Два игрока</translation>
    </message>
    <message>
        <source>The second player, on the right:</source>
        <translation>Второй игрок, справа:</translation>
    </message>
    <message>
        <source>Player 2</source>
        <translation>Игрок 2</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>TNetwork</name>
    <message>
        <source>waiting for an opponent on port %1</source>
        <translation>ждём соперника на порту %1</translation>
    </message>
    <message>
        <source>waiting for an opponent on port %1 (%2 strays turned away)</source>
        <translation>ждём соперника на порту %1 (отклонено посторонних подключений: %2)</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>соединяемся</translation>
    </message>
    <message>
        <source>connected to %1</source>
        <translation>соединились с игроком %1</translation>
    </message>
    <message>
        <source>the match is over</source>
        <translation>матч окончен</translation>
    </message>
    <message>
        <source>the opponent left the match</source>
        <translation>соперник вышел из матча</translation>
    </message>
    <message>
        <source>the opponent closed the connection or crashed</source>
        <translation>соперник закрыл соединение, или его игра упала</translation>
    </message>
    <message>
        <source>nothing arrived from the opponent for 10 seconds</source>
        <translation>от соперника 10 секунд ничего не приходило</translation>
    </message>
    <message>
        <source>the connection was refused</source>
        <translation>в соединении отказано</translation>
    </message>
    <message>
        <source>the port could not be opened</source>
        <translation>порт не удалось открыть</translation>
    </message>
    <message>
        <source>the opponent&apos;s game is another version</source>
        <translation>у соперника другая версия игры</translation>
    </message>
    <message>
        <source>the two builds compute rounds differently</source>
        <translation>две сборки игры считают раунды по-разному</translation>
    </message>
    <message>
        <source>the games went out of step</source>
        <translation>игры разошлись</translation>
    </message>
    <message>
        <source>the opponent sent a damaged message</source>
        <translation>соперник прислал испорченное сообщение</translation>
    </message>
    <message>
        <source>the host is already playing a match</source>
        <translation>хозяин уже играет матч</translation>
    </message>
    <message>
        <source>the host has no match to go back to or to watch</source>
        <translation>у хозяина нет матча, в который можно вернуться или который можно смотреть</translation>
    </message>
    <message>
        <source>the host has all the watchers it can take</source>
        <translation>у хозяина уже столько зрителей, сколько он принимает</translation>
    </message>
    <message>
        <source>this game could not keep up with the match</source>
        <translation>эта игра не успевала за матчем</translation>
    </message>
    <message>
        <source>no way through the routers to the host was found</source>
        <translation>путь к хозяину игры через роутеры не найден</translation>
    </message>
    <message>
        <source>no direct way to the host, and no TURN relay is configured</source>
        <translation>прямого пути к хозяину игры нет, а TURN-ретранслятор не настроен</translation>
    </message>
    <message>
        <source>no direct way to the host, and the TURN relay refused the credentials or did not answer</source>
        <translation>прямого пути к хозяину игры нет, а TURN-ретранслятор отклонил учётные данные или не ответил</translation>
    </message>
    <message>
        <source>%1 lost the connection: waiting %2 s</source>
        <translation>%1 потерял соединение: ждём %2 с</translation>
    </message>
    <message>
        <source>Esc: give up</source>
        <translation>Esc: не ждать</translation>
    </message>
    <message>
        <source>WATCHING</source>
        <translation>ПРОСМОТР</translation>
    </message>
    <message>
        <source>%1 watching</source>
        <translation>зрителей: %1</translation>
    </message>
</context>
<context>
    <name>TNetDialog</name>
    <message>
        <source>Network game</source>
        <translation>Игра по сети</translation>
    </message>
    <message>
        <source>Address (to join or watch):</source>
        <translation>Адрес (для подключения или просмотра):</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Порт:</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Ждать соперника</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Подключиться</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Смотреть</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Онлайн</translation>
    </message>
</context>
<context>
    <name>TLobbyDialog</name>
    <message>
        <source>Online</source>
        <translation>Онлайн</translation>
    </message>
    <message>
        <source>The lobby server cannot be reached.</source>
        <translation>Сервер лобби недоступен.</translation>
    </message>
    <message>
        <source>The lobby server&apos;s certificate is not trusted (TLS refused).</source>
        <translation>Сертификату сервера лобби нет доверия (TLS отклонён).</translation>
    </message>
    <message>
        <source>The lobby server refused the sign-in.</source>
        <translation>Сервер лобби отказал во входе.</translation>
    </message>
    <message>
        <source>The connection to the lobby was lost.</source>
        <translation>Связь с лобби потеряна.</translation>
    </message>
    <message>
        <source>No free name: the nickname, and it with 2 to 9 after it, are taken, or it is no player name.</source>
        <translation>Нет свободного имени: ник и он же с цифрами 2–9 заняты, или это не имя игрока.</translation>
    </message>
    <message>
        <source>The lobby room refused entry.</source>
        <translation>Комната лобби не пустила.</translation>
    </message>
    <message>
        <source>A moderator sent you out of the lobby.</source>
        <translation>Модератор удалил вас из лобби.</translation>
    </message>
    <message>
        <source>The lobby room was closed.</source>
        <translation>Комната лобби закрыта.</translation>
    </message>
    <message>
        <source>The host did not answer.</source>
        <translation>Хозяин игры не ответил.</translation>
    </message>
    <message>
        <source>The host refused the game.</source>
        <translation>Хозяин игры отказал.</translation>
    </message>
    <message>
        <source>That game is no longer open.</source>
        <translation>Эта игра уже не открыта.</translation>
    </message>
    <message>
        <source>The match's link could not begin on this machine.</source>
        <translation>Связь для матча не удалось начать на этом компьютере.</translation>
    </message>
    <message>
        <source>Not signed in.</source>
        <translation>Вход не выполнен.</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>Вход...</translation>
    </message>
    <message>
        <source>Entering the lobby...</source>
        <translation>Вход в лобби...</translation>
    </message>
    <message>
        <source>In the lobby as %1.</source>
        <translation>В лобби как %1.</translation>
    </message>
    <message>
        <source>Waiting for the host&apos;s answer...</source>
        <translation>Ждём ответа хозяина игры...</translation>
    </message>
    <message>
        <source>open</source>
        <translation>открыта</translation>
    </message>
    <message>
        <source>full</source>
        <translation>занята</translation>
    </message>
    <message>
        <source>running</source>
        <translation>идёт</translation>
    </message>
    <message>
        <source>lobby.example.org</source>
        <translation>lobby.example.org</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Сервер:</translation>
    </message>
    <message>
        <source>your player name</source>
        <translation>ваше имя игрока</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Nickname:</source>
        <translation>Ник:</translation>
    </message>
    <message>
        <source>Players</source>
        <translation>Игроки</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Игры</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Смотреть</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Присоединиться</translation>
    </message>
    <message>
        <source>Type a line and press Enter</source>
        <translation>Напишите строку и нажмите Enter</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Создать игру</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Type the server as SERVER or SERVER:PORT.</source>
        <translation>Укажите сервер как СЕРВЕР или СЕРВЕР:ПОРТ.</translation>
    </message>
    <message>
        <source>Your game is announced.</source>
        <translation>Ваша игра объявлена.</translation>
    </message>
</context>
</TS>
