#include "game/road/road_manager.h"

#include <charconv>

#include "game/utils/extensions.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/math/random.h"
#include "platform/spline/spline_computer.h"

using engine::GameObject;
using engine::Handle;

void RoadManager::Reflect(engine::TypeBuilder<RoadManager>& t) {
    t.Name("RoadManager").Base<engine::Component>();
    t.Field("_roadPooling", &RoadManager::_roadPooling);
    t.Field("_amountOfRoadsToSpawn", &RoadManager::_amountOfRoadsToSpawn);
    t.Field("_firstPiece", &RoadManager::_firstPiece);
    t.Field("_roadPieces", &RoadManager::_roadPieces);
    t.Field("_splineTemplates", &RoadManager::_splineTemplates);
    t.Field("_minNumberOfPieces", &RoadManager::_minNumberOfPieces);
    t.Field("choice", &RoadManager::choice);
    t.Field("generateOnAwake", &RoadManager::generateOnAwake);
    t.Field("_usePooling", &RoadManager::_usePooling);
}

RoadMesh* RoadManager::MeshOf(GameObject* segment) const {
    return segment ? segment->GetComponent<RoadMesh>() : nullptr;
}

GameObject* RoadManager::FirstRoad() const {
    return _roadPieces.empty() ? nullptr : _roadPieces.front().Get();
}

GameObject* RoadManager::LastRoad() const {
    return _roadPieces.empty() ? nullptr : _roadPieces.back().Get();
}

void RoadManager::Start() {
    if (generateOnAwake) {
        if (_usePooling)
            PopulateRoads();
        _currentLength = 0;
        _generateRoadsCo = StartRoutine(GenerateRoads());
        return;
    }
    for (std::size_t i = 1; i < _roadPieces.size(); ++i) {
        RoadMesh* earlier = MeshOf(_roadPieces[i - 1].Get());
        RoadMesh* later = MeshOf(_roadPieces[i].Get());
        if (!earlier || !later)
            continue;
        earlier->SetNextMesh(later);
        later->SetPrevMesh(earlier);
    }
}

void RoadManager::PopulateRoads() {
    PoolingSystem* pool = _roadPooling.Get();
    if (!pool) {
        engine::Log::Error("RoadManager {0} uses pooling but has no pool", gameObject().name());
        return;
    }
    std::vector<PoolingSystem::PoolingDefinition> definitions;
    for (std::size_t i = 0; i < _splineTemplates.size(); ++i) {
        PoolingSystem::PoolingDefinition d;
        d.groupID = static_cast<int>(i);
        d.template_ = _splineTemplates[i];
        d.amount = _amountOfRoadsToSpawn;
        definitions.push_back(d);
    }
    pool->PopulatePools(definitions);
    PrebuildPool(*pool);
}

void RoadManager::PrebuildPool(PoolingSystem& pool) {
    // A segment's collision tree is the costly part of its build, and a pooled segment moved into
    // place keeps the shape it first had in its own space. Every copy builds once now, behind the
    // loading screen, far below the level where nothing meets it, so that in play a segment only
    // re-lays its mesh.
    static constexpr glm::vec3 kOutOfTheWay(0, -500, 0);
    std::vector<std::pair<int, GameObject*>> taken;
    for (int group = 0; group < pool.GroupCount(); ++group) {
        while (pool.InactiveCount(group) > 0) {
            if (GameObject* copy = pool.ActivateGO(group))
                taken.emplace_back(group, copy);
        }
    }
    for (const auto& [group, copy] : taken) {
        copy->transform().SetPositionAndRotation(kOutOfTheWay, glm::quat(1, 0, 0, 0));
        copy->SetActive(true);
        if (auto* spline = copy->GetComponent<engine::SplineComputer>())
            spline->RebuildImmediate();
        if (RoadMesh* mesh = MeshOf(copy)) {
            mesh->RebuildImmediate();
            // The name it will carry in play, the base and a number of up to ten digits, gets
            // its room now: numbering it when laid then never allocates.
            if (mesh->BaseName().empty())
                mesh->BaseName() = copy->name();
            name_scratch_.assign(mesh->BaseName()).append(10, '0');
            copy->AssignName(name_scratch_);
            copy->AssignName(mesh->BaseName());
        }
        pool.DeactivateGO(group, copy);
    }
}

engine::Routine RoadManager::GenerateRoads() {
    CreateFirstPiece();
    bool first_after_piece = true;
    for (;;) {
        if (static_cast<int>(_roadPieces.size()) >= _minNumberOfPieces) {
            co_await engine::waits::kEndOfFrame;
            continue;
        }
        GameObject* made = nullptr;
        if (_usePooling) {
            made = GetFromPool();
        } else if (_splineTemplates.empty()) {
            engine::Log::Error("RoadManager {0} has no segment templates", gameObject().name());
        } else {
            const auto* pick = com::kestrune::utils::ArrayExtensions::RandomElement(
                std::span<const engine::Handle<GameObject>>(_splineTemplates));
            made = GenerateRoad(pick->Get(), false, first_after_piece);
        }
        first_after_piece = false;
        if (made) {
            if (auto* spline = made->GetComponent<engine::SplineComputer>()) {
                _currentLength += static_cast<float>(spline->CalculateLength(0.0, 1.0));
            }
        }
        co_await engine::waits::kOneSecond;
        if (_roadPieces.size() > 1) {
            auto* screen = dynamic_cast<LoadingScreenControl*>(loading_screen_.Get());
            if (!screen) {
                screen = engine::FindObjectOfType<LoadingScreenControl>();
                loading_screen_ = dynamic_cast<engine::Component*>(screen);
            }
            if (screen && screen->LoadingScreenVisible()) {
                screen->ToggleLoadingScreen(false);
            }
        }
    }
}

GameObject* RoadManager::GenerateRoad(GameObject* road, bool usePooling, bool immediate) {
    if (!road) {
        engine::Log::Error("RoadManager {0} was given no segment", gameObject().name());
        return nullptr;
    }
    engine::Engine& world = engine::Engine::Current();
    const glm::quat identity(1, 0, 0, 0);
    GameObject* segment = nullptr;
    RoadMesh* last = MeshOf(LastRoad());
    glm::vec3 position(0);
    glm::quat rotation = identity;
    if (last) {
        engine::SplineComputer* spline = last->Spline();
        if (spline) {
            const engine::SplineSample end = spline->Evaluate(kJoinPercent);
            position = end.position - glm::vec3(0, kJoinDrop, 0);
            rotation = end.rotation;
        }
    }
    if (usePooling) {
        segment = road;
        segment->transform().SetPositionAndRotation(position, rotation);
    } else {
        segment = &world.Instantiate(*road, position, rotation);
    }
    RoadMesh* mesh = MeshOf(segment);
    if (mesh)
        mesh->SetFromPool(usePooling);
    if (last && mesh) {
        mesh->SetStartingNode(last->EndingNode());
        last->SetNextMesh(mesh);
        mesh->SetPrevMesh(last);
    }
    segment->SetActive(true);
    if (mesh)
        mesh->DoEnable(immediate);
    _roadPieces.emplace_back(segment);
    ++_roadCounter;
    ++total_generated_;
    if (mesh) {
        if (mesh->BaseName().empty())
            mesh->BaseName() = segment->name();
        // Built in kept storage and copied in place, so numbering a reused segment allocates
        // nothing once its name has held a number this long.
        char number[16];
        const auto written = std::to_chars(number, number + sizeof number, _roadCounter);
        name_scratch_.assign(mesh->BaseName());
        name_scratch_.append(number, written.ptr);
        segment->AssignName(name_scratch_);
    } else {
        segment->SetName(segment->name() + std::to_string(_roadCounter));
    }
    if (usePooling) {
        if (auto* spline = segment->GetComponent<engine::SplineComputer>())
            spline->RebuildImmediate();
    }
    return segment;
}

GameObject* RoadManager::GetFromPool() {
    PoolingSystem* pool = _roadPooling.Get();
    if (!pool)
        return nullptr;
    auto [group, object] = pool->GetRandomGObject();
    if (!object)
        return nullptr;
    if (RoadMesh* mesh = MeshOf(object))
        mesh->SetGroupID(group);
    return GenerateRoad(object, true, false);
}

void RoadManager::CreateFirstPiece() {
    GameObject* first = _firstPiece.Get();
    if (!first)
        return;
    // Building the first piece's mesh and collision tree is the costliest part of a reset, and
    // it is the same shape at the same place each time: its copy is made once and laid again.
    GameObject* kept = first_copy_.Get();
    RoadMesh* kept_mesh = MeshOf(kept);
    if (kept && kept_mesh && !kept->activeSelf()) {
        GenerateRoad(kept, true, false);
        kept_mesh->SetFromPool(false);
        return;
    }
    // Still being released (a death just after the car left it): that copy goes, a new one
    // is kept.
    if (kept_mesh)
        kept_mesh->SetKeptWhenReleased(false);
    GameObject* made = GenerateRoad(first, false, false);
    first_copy_ = made;
    if (RoadMesh* mesh = MeshOf(made))
        mesh->SetKeptWhenReleased(true);
}

void RoadManager::UserReachedEndOfRoad() {
    engine::Log::Info("destroying!!");
    if (_roadPieces.empty())
        return;
    ++total_passed_;
    RoadMesh* mesh = MeshOf(_roadPieces.front().Get());
    if (mesh) {
        if (auto* spline = mesh->Spline()) {
            _currentLength -= static_cast<float>(spline->CalculateLength(0.0, 1.0));
        }
        DeactivateRoad(mesh, false);
    }
    _roadPieces.erase(_roadPieces.begin());
}

void RoadManager::DeactivateRoad(RoadMesh* mesh, bool immediately) {
    if (!mesh)
        return;
    // Neighbours forget the released segment too, so nothing points at a recycled one.
    if (RoadMesh* next = mesh->NextMesh(); next && next->PrevMesh() == mesh)
        next->SetPrevMesh(nullptr);
    if (RoadMesh* prev = mesh->PrevMesh(); prev && prev->NextMesh() == mesh)
        prev->SetNextMesh(nullptr);
    mesh->SetNextMesh(nullptr);
    mesh->SetPrevMesh(nullptr);
    mesh->SetStartingNode(nullptr);
    // A pooled segment must not carry this use's distance triggers into its next one.
    mesh->Triggers().clear();
    mesh->DoDisable(_usePooling, _roadPooling.Get(), immediately);
}

void RoadManager::ResetLevel() {
    if (!generateOnAwake)
        return;
    ClearRoads();
    _roadCounter = 0;
    _currentLength = 0;
    StopRoutine(_generateRoadsCo);
    _generateRoadsCo = StartRoutine(GenerateRoads());
}

void RoadManager::ClearRoads() {
    engine::Engine& world = engine::Engine::Current();
    PoolingSystem* pool = _roadPooling.Get();
    for (auto& handle : _roadPieces) {
        GameObject* segment = handle.Get();
        if (!segment)
            continue;
        RoadMesh* mesh = MeshOf(segment);
        // Pooled segments go back to their group with their content released, so the pools
        // never run dry and never hold a destroyed object; copies are destroyed.
        if (mesh && mesh->KeptWhenReleased()) {
            mesh->DisableSpawnersNow();
            mesh->SetNextMesh(nullptr);
            mesh->SetPrevMesh(nullptr);
            mesh->SetStartingNode(nullptr);
            mesh->Triggers().clear();
            segment->SetActive(false);
        } else if (mesh && mesh->FromPool() && _usePooling && pool) {
            mesh->DisableSpawnersNow();
            mesh->SetNextMesh(nullptr);
            mesh->SetPrevMesh(nullptr);
            mesh->SetStartingNode(nullptr);
            mesh->Triggers().clear();
            pool->DeactivateGO(mesh->GroupID(), segment);
        } else {
            if (mesh)
                mesh->DisableSpawnersNow();
            world.Destroy(*segment);
        }
    }
    _roadPieces.clear();
}

void RoadManager::Create() {
    if (choice < 0 || choice >= static_cast<int>(_splineTemplates.size()))
        return;
    GenerateRoad(_splineTemplates[static_cast<std::size_t>(choice)].Get(), false, false);
}

void RoadManager::DeleteLast() {
    if (_roadPieces.empty())
        return;
    GameObject* last = _roadPieces.back().Get();
    _roadPieces.pop_back();
    if (last)
        engine::Engine::Current().DestroyImmediate(*last);
}
