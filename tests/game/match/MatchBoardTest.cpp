#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "match/BlockPalette.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using namespace match;

namespace {

struct Census {
    int normal = 0, gray = 0, glue = 0, items = 0;
    std::set<int> hitPoints;
    bool grayAndGlueOnTop = true;
    bool onCells = true;
    std::set<std::pair<int, int>> cells;
};

Census census(const MatchFixture& m) {
    Census c;
    auto cellOf = [&](engine::Node* n) {
        const int col = static_cast<int>(n->position().x - 40) / 80;
        const int row = static_cast<int>(555 - n->position().y) / 50;
        if (n->position() != engine::Vec2(col * 80.f + 40, 555.f - row * 50) || col < 0 ||
            col > 5 || row < 0 || row > 4)
            c.onCells = false;
        c.cells.insert({col, row});
        return row;
    };
    for (BlockSprite* b : m.blocks()) {
        const int row = cellOf(b);
        if (b->getHP() == -2) ++c.gray;
        if (b->getHP() == -3) ++c.glue;
        if (b->getHP() < 0 && row > 2) c.grayAndGlueOnTop = false;
        if (b->getHP() >= 1) {
            ++c.normal;
            c.hitPoints.insert(b->getHP());
        }
    }
    for (BlockSprite* i : m.items()) {
        cellOf(i);
        EXPECT_EQ(i->getHP(), -1);
        ++c.items;
    }
    return c;
}

// Fresh boards by stage: the stage table's counts up to 24, fixed counts from 25 on, breakable
// blocks with the stage's hit points and its palette colour.
TEST(MatchBoards, AFreshBoardFollowsTheStage) {
    struct Case {
        int stage, normal, hitPoints, items, gray, glue;
    };
    const Case cases[] = {
        {1, 4, 1, 1, 0, 0},    {9, 16, 9, 2, 1, 0},   {12, 16, 12, 2, 1, 1},
        {25, 15, 25, 1, 3, 2}, {26, 15, 26, 1, 3, 2}, {75, 15, 75, 1, 3, 2},
    };
    MatchFixture m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        g_Data.stage = c.stage;
        g_Data.ballItemCount = 0;
        m.game->blockDraw();
        Census got = census(m);
        EXPECT_EQ(got.normal, c.normal);
        EXPECT_EQ(got.gray, c.gray);
        EXPECT_EQ(got.glue, c.glue);
        EXPECT_EQ(got.items, c.items);
        EXPECT_EQ(g_Data.ballItemCount, c.items);
        EXPECT_EQ(got.hitPoints, std::set<int>{c.hitPoints});
        EXPECT_TRUE(got.grayAndGlueOnTop);
        EXPECT_TRUE(got.onCells);
        EXPECT_EQ(got.cells.size(), static_cast<size_t>(c.normal + c.gray + c.glue + c.items));
        const engine::Color3B tint =
            kBlockPalette[static_cast<size_t>(std::min(c.hitPoints, 60) - 1)];
        for (BlockSprite* b : m.blocks()) {
            engine::Node* face = b->getChildByTag(kTagBlockFace);
            if (b->getHP() >= 1) {
                EXPECT_EQ(face->color(), tint);
                EXPECT_EQ(m.labelText(b->getChildByTag(kTagBlockLabel)),
                          std::to_string(c.hitPoints));
            } else {
                EXPECT_EQ(face->color(), engine::Color3B::white());
            }
            EXPECT_EQ(face->scaleX(), 0);  // pops in
        }
    }
    m.step(13);
    for (BlockSprite* b : m.blocks()) EXPECT_FLOAT_EQ(b->getChildByTag(kTagBlockFace)->scaleX(), 1);
}

// The board the block generator gives for a seed, worked out here from the rules alone: gray,
// glue, breakable blocks, items, in that order; each on a cell drawn column first, row second,
// both drawn again while the cell is taken. Also the generator's next value, to show that
// the board took exactly these draws and no more.
struct PlannedBoard {
    std::map<std::pair<int, int>, int> cells;
    long next;
};
PlannedBoard planBoard(long seed, int gray, int glue, int normal, int hitPoints, int items) {
    srand48(seed);
    PlannedBoard board;
    auto put = [&](int count, int rows, int value) {
        for (int i = 0; i < count; ++i) {
            for (;;) {
                const int c = static_cast<int>(lrand48() % 6);
                const int r = static_cast<int>(lrand48() % rows);
                if (board.cells.count({c, r})) continue;
                board.cells[{c, r}] = value;
                break;
            }
        }
    };
    put(gray, 3, -2);
    put(glue, 3, -3);
    put(normal, 5, hitPoints);
    put(items, 5, -1);
    board.next = lrand48();
    return board;
}

// Every board is the one its seed gives, on every machine: the same cells for the same kinds,
// built column by column and within a column from the top row down.
TEST(MatchBoards, TheBoardIsTheOneItsSeedGives) {
    struct Case {
        long seed;
        int stage, carried, gray, glue, normal, hitPoints, items;
    };
    const Case cases[] = {
        {3, 1, 0, 0, 0, 4, 1, 1},     {41, 9, 0, 1, 0, 16, 9, 2},
        {41, 12, 0, 1, 1, 16, 12, 2}, {977, 25, 0, 3, 2, 15, 25, 1},
        {5, 26, 2, 3, 2, 15, 26, 3},  {123456, 24, 20, 3, 2, 15, 24, 10},
    };
    MatchFixture m;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " stage " << c.stage);
        const PlannedBoard planned =
            planBoard(c.seed, c.gray, c.glue, c.normal, c.hitPoints, c.items);
        g_Data.stage = c.stage;
        g_Data.ballItemCount = c.carried;
        srand48(c.seed);
        m.game->blockDraw();
        EXPECT_EQ(lrand48(), planned.next);
        std::map<std::pair<int, int>, int> got;
        std::vector<std::pair<int, int>> built;
        for (engine::Node* n : m.game->children()) {
            if (n->tag() != kTagBlock && n->tag() != kTagBallItem) continue;
            const std::pair<int, int> cell{static_cast<int>(n->position().x) / 80,
                                           static_cast<int>(580 - n->position().y) / 50};
            got[cell] = static_cast<BlockSprite*>(n)->getHP();
            built.push_back(cell);
        }
        EXPECT_EQ(got, planned.cells);
        EXPECT_TRUE(std::is_sorted(built.begin(), built.end()));
    }
}

// A new row: its size drawn first (2 to 4), then a column for each block, drawn again while
// the column is taken by this row.
TEST(MatchBoards, ANewRowIsTheOneItsSeedGives) {
    MatchFixture m;
    for (long seed : {1L, 2L, 17L, 4242L}) {
        SCOPED_TRACE(seed);
        srand48(seed);
        const long size = lrand48() % 3 + 2;
        std::set<float> columns;
        while (static_cast<long>(columns.size()) < size) columns.insert(lrand48() % 6 * 80.f + 40);
        const long next = lrand48();

        m.clearField();
        g_Data.stage = 7;
        srand48(seed);
        m.game->blockDown();
        EXPECT_EQ(lrand48(), next);
        std::set<float> got;
        for (BlockSprite* b : m.blocks()) got.insert(b->position().x);
        EXPECT_EQ(got, columns);
    }
}

TEST(MatchBoards, ThePaletteRunsFromGreenYellowToBlueAndEndsOnARepeat) {
    EXPECT_EQ(kBlockPalette.size(), 60u);
    EXPECT_EQ(kBlockPalette[0], (engine::Color3B{190, 213, 110}));
    EXPECT_EQ(kBlockPalette[20], (engine::Color3B{232, 148, 114}));
    EXPECT_EQ(kBlockPalette[58], kBlockPalette[59]);
    EXPECT_EQ(kBlockPalette[59], (engine::Color3B{85, 142, 163}));
}

// Items left on the field come back on the next board, as many as still fit in 30 cells.
TEST(MatchBoards, UncollectedItemsComeBackUpToTheThirtyCellCap) {
    struct Case {
        int stage, carried, items;
    };
    const Case cases[] = {
        {8, 2, 3},     // 1 of the stage + 2 carried
        {24, 20, 10},  // 15 + 3 + 2 blocks leave room for 10
        {30, 9, 10},
        {1, 25, 26},  // 4 blocks: 26 items fill the board
    };
    MatchFixture m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        g_Data.stage = c.stage;
        g_Data.ballItemCount = c.carried;
        m.game->blockDraw();
        EXPECT_EQ(static_cast<int>(m.items().size()), c.items);
        EXPECT_EQ(g_Data.ballItemCount, c.items);
        EXPECT_LE(m.blocks().size() + m.items().size(), 30u);
    }
}

// One seed, one board; another seed, another board.
TEST(MatchBoards, TheBlockGeneratorsSeedDecidesTheBoard) {
    auto board = [](long seed) {
        MatchFixture m(seed);
        g_Data.stage = 20;
        m.game->blockDraw();
        std::map<std::pair<float, float>, int> out;
        for (BlockSprite* b : m.blocks()) out[{b->position().x, b->position().y}] = b->getHP();
        for (BlockSprite* i : m.items()) out[{i->position().x, i->position().y}] = -1;
        return out;
    };
    EXPECT_EQ(board(11), board(11));
    EXPECT_NE(board(11), board(12));
}

// A descent lowers every block and item by 50 over half a second, eased in; from stage 7 on,
// two to four new blocks enter the top row in columns of their own.
TEST(MatchBoards, ADescentLowersEverythingAndMayBringANewRow) {
    for (int stage : {1, 6, 7, 12, 25, 40}) {
        SCOPED_TRACE(stage);
        MatchFixture m;
        g_Data.stage = stage;
        m.game->blockDraw();
        m.step(15);
        std::map<engine::Node*, engine::Vec2> before;
        for (BlockSprite* b : m.blocks()) before[b] = b->position();
        for (BlockSprite* i : m.items()) before[i] = i->position();
        m.game->blockDown();
        m.step(15);  // halfway the ease-in has covered (1/2)^4 of the way
        for (auto& [n, p] : before) EXPECT_NEAR(n->position().y, p.y - 50.f / 16, 0.5f);
        m.step(15);
        for (auto& [n, p] : before) {
            EXPECT_FLOAT_EQ(n->position().y, p.y - 50);
            EXPECT_FLOAT_EQ(n->position().x, p.x);
        }
        std::vector<BlockSprite*> fresh;
        for (BlockSprite* b : m.blocks())
            if (!before.count(b)) fresh.push_back(b);
        if (stage < 7) {
            EXPECT_TRUE(fresh.empty());
            continue;
        }
        EXPECT_GE(fresh.size(), 2u);
        EXPECT_LE(fresh.size(), 4u);
        m.step(7);  // the new row has popped in by 0.6 s
        std::set<float> columns;
        for (BlockSprite* b : fresh) {
            EXPECT_EQ(b->position().y, 555);
            EXPECT_EQ(b->getHP(), stage);
            columns.insert(b->position().x);
            EXPECT_FLOAT_EQ(b->getChildByTag(kTagBlockFace)->scaleX(), 1);
            EXPECT_FLOAT_EQ(b->getChildByTag(kTagBlockLabel)->scaleX(), 1);
        }
        EXPECT_EQ(columns.size(), fresh.size());
    }
}

// The new row's blocks stand still and pop in, picture and label, after 0.4 s.
TEST(MatchBoards, ANewRowPopsInAfterTheDescentMadeRoom) {
    MatchFixture m;
    g_Data.stage = 7;
    m.clearField();
    m.game->blockDown();
    auto fresh = m.blocks();
    ASSERT_GE(fresh.size(), 2u);
    m.step(24);  // 0.4 s
    EXPECT_EQ(fresh[0]->getChildByTag(kTagBlockLabel)->scaleX(), 0);
    m.step(13);
    EXPECT_FLOAT_EQ(fresh[0]->getChildByTag(kTagBlockFace)->scaleX(), 1);
    EXPECT_FLOAT_EQ(fresh[0]->getChildByTag(kTagBlockLabel)->scaleX(), 1);
    EXPECT_EQ(fresh[0]->position().y, 555);
}

// The goal moves at once with its frame and sensor; its picture glides there in 0.5 s.
TEST(MatchBoards, GoalSetupMovesTheGoalFrame) {
    MatchFixture m;
    m.clearField();
    m.place(-2, 2, 4);
    m.place(-2, 3, 4);
    m.shoot(240, 400);  // straight up into the gray blocks and back: no goal
    ASSERT_GT(m.finishVolley(), 0);
    const float x = m.game->goalX();
    EXPECT_GE(x, 100);
    EXPECT_LE(x, 380);
    EXPECT_NE(x, 240);
    EXPECT_FALSE(m.game->goalScored());
    const float l = x - 65, r = x + 65;
    EXPECT_FLOAT_EQ(m.node(kTagTopWallLeft)->boundingBox().size.width, l);
    EXPECT_FLOAT_EQ(m.node(kTagTopWallRight)->boundingBox().origin.x, r);
    EXPECT_FLOAT_EQ(m.node(kTagLeftPost)->position().x, l - 50);
    EXPECT_FLOAT_EQ(m.node(kTagGoalBack)->position().x, l);
    EXPECT_FLOAT_EQ(m.node(kTagRightPost)->position().x, r);
    EXPECT_FLOAT_EQ(m.node(kTagGoalSensor)->position().x, x);
    EXPECT_EQ(m.node(kTagLeftPost)->position().y, 605);
    EXPECT_NE(m.node(kTagGoalPicture)->position().x, x);
    m.step(31);
    EXPECT_FLOAT_EQ(m.node(kTagGoalPicture)->position().x, x);
}

// The goal's centre is the engine generator's next draw spread over [100, 380): for a known
// seed the first two volleys without a goal put it exactly here (std::mt19937_64's first
// outputs, mapped by hand). A narrower or shifted range gives other values for every seed.
TEST(MatchBoards, TheGoalsNewCentreIsTheSeedsDrawOverTheWholeRange) {
    struct Case {
        long seed;
        float first, second;
    };
    const Case cases[] = {
        {1, 137.485458f, 138.19397f},
        {7, 311.227875f, 365.804352f},
        {2024, 271.551666f, 322.520508f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        MatchFixture m(c.seed);
        m.clearField();
        std::vector<float> centres;
        for (float backAt : {300.f, 180.f}) {
            m.shoot(m.game->kickOffX(), 500);
            m.step(2);
            ASSERT_EQ(m.balls().size(), 1u);
            m.balls()[0]->setPosition(backAt, 139);  // back at once: nothing else draws
            m.step();
            ASSERT_FALSE(m.game->ballsInPlay());
            centres.push_back(m.game->goalX());
        }
        EXPECT_FLOAT_EQ(centres[0], c.first);
        EXPECT_FLOAT_EQ(centres[1], c.second);
        EXPECT_EQ(g_Data.stage, 1);
    }
}

// Boards past stage 9, 49, 99 and 199 report the stage achievements, every time.
TEST(MatchBoards, BoardsPastTheThresholdsReportTheStageAchievements) {
    struct Case {
        int stage;
        std::vector<int> reported;
    };
    const Case cases[] = {{9, {}},      {10, {0}},        {11, {0}},
                          {50, {0, 1}}, {100, {0, 1, 2}}, {200, {0, 1, 2, 3}}};
    MatchFixture m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        m.hostCalls.clear();
        g_Data.stage = c.stage;
        m.game->blockDraw();
        std::vector<std::string> expected, got;
        for (int i : c.reported) expected.push_back(g_Data.achievementIds[static_cast<size_t>(i)]);
        for (const auto& [op, args] : m.hostCalls)
            if (op == "reportAchievementJNI") got.push_back(std::get<std::string>(args.at(0)));
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
